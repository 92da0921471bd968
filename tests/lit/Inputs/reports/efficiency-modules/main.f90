! Listed first in the database, built last: it uses kern.
subroutine drive(n, a, b)
  use kern
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: a(n), b(n)
  integer :: i
  do i = 1, n
    a(i) = a(i) + 2.0 * b(i)
  end do
  call fall(n, a, 0.1)
end subroutine drive
