! External procedures that the other files call without an interface.
subroutine scale_by(n, factor, v)
  implicit none
  integer, intent(in) :: n
  double precision, intent(in) :: factor
  double precision, intent(inout) :: v(n)
  v = factor * v
end subroutine scale_by

subroutine clip(x, lo)
  implicit none
  real, intent(inout) :: x
  real, intent(in) :: lo
  x = max(x, lo)
end subroutine clip
