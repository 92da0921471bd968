program d
  implicit none
  integer, parameter :: n = 1000
  real(8) :: a(n)
  integer :: i
#ifdef _OPENMP
  !$omp parallel do
  do i = 1, n
    a(i) = 2 * i
  end do
  !$omp end parallel do
#else
  do i = 1, n
    a(i) = 2 * i
  end do
#endif
  print *, a(n)
end program d
