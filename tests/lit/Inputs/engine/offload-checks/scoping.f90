subroutine axpy(a, b, f, n)
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: a(n)
  real, intent(in) :: b(n), f
  integer :: i
  real :: t
  !$omp parallel do private(t)
  do i = 1, n
    t = f * b(i)
    a(i) = a(i) + t
  end do
  !$omp parallel do default(none) shared(a, b, n) private(t) firstprivate(f)
  do i = 1, n
    t = f * b(i)
    a(i) = a(i) + t
  end do
  !$omp parallel do default(none) shared(a, b, n, f) private(t)
  do i = 1, n
    t = f * b(i)
    a(i) = a(i) + t
  end do
end subroutine axpy
