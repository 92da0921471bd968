#define REAL_KIND 8
subroutine scale(v, n)
  use ops, only: axpy
#ifdef STRICT
  implicit none
#endif
  integer, intent(in) :: n
  real(REAL_KIND) :: v(n)
  double precision :: t
  t = 2.0d0
  v = v * t
end subroutine scale
