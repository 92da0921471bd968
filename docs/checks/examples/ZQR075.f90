subroutine widen(x, y)
  implicit none
  real*4, intent(in) :: x
  real*8, intent(out) :: y
  y = x
end subroutine widen
