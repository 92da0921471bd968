subroutine saxpy(y, x, w, a, n)
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: y(n)
  real, intent(in) :: x(n), w(n), a
  integer :: i
  !$omp target parallel do map(to: x, w) map(tofrom: y)
  do i = 1, n
    y(i) = a * x(i) + y(i)
  end do
  !$omp target teams distribute parallel do map(to: x(1:n)) map(tofrom: y(1:n))
  do i = 1, n
    y(i) = a * x(i) + y(i)
  end do
  !$acc parallel loop copyin(x(1:n+3)) copy(y(1:n))
  do i = 1, n
    y(i) = a * x(i) + y(i)
  end do
  !$omp target map(to: x, w) map(tofrom: y)
  !$omp teams distribute parallel do
  do i = 1, n
    y(i) = a * x(i) + y(i)
  end do
  !$omp end target
end subroutine saxpy
