! Statements real code uses that the formatter must accept.
logical simple, pure, recursive
integer(8) :: n8
data n8/x'4314f4725bb357e0'/
if (simple) go to 999
999 end program
subroutine s(n)
  integer :: n
  if (n > 0) go to 10
  n = 1
10 end subroutine s
