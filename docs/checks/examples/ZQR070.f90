subroutine clear(n, x)
  implicit none
  integer, intent(in) :: n
  real, intent(out) :: x(*)
  integer :: i
  do i = 1, n
    x(i) = 0.0
  end do
end subroutine clear
