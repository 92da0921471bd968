subroutine guard(n, x)
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: x(:)
  real :: peak, scale
  integer :: i
  do i = 1, n
    if (x(i) > 0.0) peak = x(i)
  end do
  if (n > 1) then
    scale = 2.0
  else
    scale = 1.0
  end if
  x = x * scale / peak
end subroutine
