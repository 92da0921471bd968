subroutine tick(n)
  implicit none
  integer, intent(out) :: n
  integer :: calls = 0
  calls = calls + 1
  n = calls
end subroutine tick
