program assumed_bounds
  implicit none
  integer :: iwp1(3), i
  real :: a(10)
  iwp1 = [2, 4, 6]
  a = [(real(i), i = 1, 10)]
  call shift(a, iwp1, 2, 10)
  call halve(a, iwp1, 3)
  print '(10f6.1)', a
end program

subroutine shift(a, iwp1, ihp, n)
  implicit none
  integer, intent(in) :: ihp, n
  integer :: iwp1(*)
  real :: a(*)
  integer :: i
  do i = iwp1(ihp), n
    a(i) = 2.0 * a(i)
  end do
end subroutine

subroutine halve(a, iwp1, ihp)
  implicit none
  integer, intent(in) :: ihp
  integer :: iwp1(*)
  real :: a(*)
  integer :: i
  do i = 1, iwp1(ihp)
    a(i) = 0.5 * a(i)
  end do
end subroutine
