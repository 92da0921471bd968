! A DO statement assigns its variable: a later loop over j does not read the
! value the parallel loop left in it; a plain read does.
subroutine later(a, b, n, r)
  implicit none
  integer, intent(in) :: n
  real(8), intent(inout) :: a(n), b(n)
  real(8), intent(out) :: r
  integer :: i, j, k
  !$omp parallel do private(j) shared(a, n)
  do i = 1, n
    j = i
    a(i) = j
  end do
  !$omp end parallel do
  do j = 1, n
    b(j) = 0
  end do
  !$omp parallel do private(k) shared(a, n)
  do i = 1, n
    k = i
    a(i) = k
  end do
  !$omp end parallel do
  r = k
end subroutine
