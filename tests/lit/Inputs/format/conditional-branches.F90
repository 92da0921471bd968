module m
contains
#ifdef DOUBLE
  subroutine s_d(x)
    double precision :: x
#else
  subroutine s_s(x)
    real :: x
#endif
    x = 2*x
#if defined(A) && defined(B)
    if (x > 0) then
#elif defined(C)
    if (x < 0) then
#else
    if (x == 0) then
#endif
      x = 1
    end if
  end subroutine
end module m
