! Uses a module that no file of the project provides.
subroutine absent_user(n, a)
  use nowhere
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: a(n)
  integer :: i
  do i = 1, n
    a(i) = a(i) * 2.0
  end do
end subroutine absent_user
