module m
contains
  subroutine s(a, b) bind(c)
    real :: a(:), b
    if (a(1) > 0) then
      b = a(1) // "x" ! c
    end if
  end subroutine
end module
