! A private variable that an external procedure assigns (intent(out)) is
! written first; one it updates (intent(inout)) is read first.
subroutine fill(b, n)
  implicit none
  integer, intent(in) :: n
  real(8), intent(inout) :: b(n)
  integer :: i, k
  !$omp parallel do private(k) shared(b, n)
  do i = 1, n
    call get_ext(i, k)
    b(k) = 1.0d0
  end do
  !$omp end parallel do
end subroutine

subroutine bump(b, n)
  implicit none
  integer, intent(in) :: n
  real(8), intent(inout) :: b(n)
  integer :: i, k
  !$omp parallel do private(k) shared(b, n)
  do i = 1, n
    call bump_ext(i, k)
    b(i) = k
  end do
  !$omp end parallel do
end subroutine
