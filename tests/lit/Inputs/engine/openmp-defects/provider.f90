! External procedures that another source of the project calls.
subroutine get_ext(i, k)
  implicit none
  integer, intent(in) :: i
  integer, intent(out) :: k
  k = i
end subroutine

subroutine bump_ext(i, k)
  implicit none
  integer, intent(in) :: i
  integer, intent(inout) :: k
  k = k + i
end subroutine
