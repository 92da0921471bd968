program crit
  implicit none
  integer :: ncall(50), i, ndiv
  real :: ut(50)
  ncall = 12
  ut = 3.0
  ndiv = 3
  !$omp critical(timer)
  do i = 1, 50
    ncall(i) = ncall(i) / ndiv
    ut(i) = ut(i) / ndiv
  end do
  !$omp end critical(timer)
  print '(i4, f8.3)', sum(ncall), sum(ut)
end program
