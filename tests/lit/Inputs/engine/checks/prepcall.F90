#define LOWER 1.0
subroutine prepcall(w)
  implicit none
  real, intent(inout) :: w
#ifdef USE_BOUNDS
  call clip(w, LOWER)
#else
  call clip(w, LOWER, 2.0)
#endif
end subroutine prepcall
