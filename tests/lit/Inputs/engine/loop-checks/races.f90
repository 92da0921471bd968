! OpenMP loops with classic defects, each followed by its corrected form.
subroutine scan(a, x, n, base)
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: a(n)
  real, intent(in) :: x(n), base
  real :: b
  integer :: i
  !$omp parallel do
  do i = 2, n
    a(i) = a(i - 1) + x(i)
  end do
  !$omp end parallel do
  b = base
  !$omp parallel do private(b)
  do i = 1, n
    a(i) = x(i) + b
  end do
  !$omp end parallel do
  !$omp parallel do firstprivate(b)
  do i = 1, n
    a(i) = x(i) + b
  end do
  !$omp end parallel do
end subroutine scan
