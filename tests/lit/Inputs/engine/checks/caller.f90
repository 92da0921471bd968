subroutine caller(n, v, w)
  implicit none
  integer, intent(in) :: n
  double precision, intent(inout) :: v(n)
  real, intent(inout) :: w
  real :: s(3)
  s = w
  call scale_by(n, 2.0d0, v)
  call scale_by(n, 2.0, v)
  call scale_by(n, 2.0d0)
  call scale_by(n, 2.0d0, v, w)
  call clip(s, 0.0)
  call clip(w, 0.0)
end subroutine caller
