! 'calls', 'tag' and 'first' keep their values between calls; the names
! declared beside them must not: 'walk' is recursive, and a saved 'here'
! would hold the innermost call's value after the recursive call.
module walker
contains
  recursive subroutine walk(depth, total)
    integer, intent(in) :: depth
    integer, intent(inout) :: total
    integer :: here, calls = 0, there
    character(len=3) :: tag = 'abc', other
    integer :: first = 5, last
    here = depth
    calls = calls + 1
    first = first + 1
    tag(1:1) = 'x'
    other = tag
    last = here
    if (depth > 0) call walk(depth - 1, total)
    there = here
    total = total + there * 10 + calls + first + last + len_trim(other)
  end subroutine
end module

program main
  use walker
  integer :: t
  t = 0
  call walk(3, t)
  call walk(2, t)
  print *, t
end program
