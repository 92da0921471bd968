! Temporaries set before they are read inside an inner loop need private
! copies; a value carried from one iteration to the next is a recurrence.
subroutine sums(x, y, n, sumk)
  implicit none
  integer, intent(in) :: n
  real(8), intent(in) :: x(n)
  real(8), intent(out) :: y(n)
  real(8), intent(inout) :: sumk
  real(8) :: arg, hp, v, prev
  integer :: i, ik
  !$omp parallel do private(i, ik, v) shared(x, n) reduction(+: sumk)
  do i = 1, n
    v = x(i)
    do ik = 1, 10
      arg = min(200.0d0, v * v)
      hp = exp(-arg)
      sumk = sumk + hp
    end do
  end do
  !$omp end parallel do
  prev = 0
  !$omp parallel do private(i, ik) shared(x, y, n)
  do i = 1, n
    do ik = 1, 10
      y(i) = prev
    end do
    prev = x(i)
  end do
  !$omp end parallel do
end subroutine
