subroutine pick(flag, r)
  implicit none
  logical, intent(in) :: flag
  real, intent(out) :: r
  real :: v
  if (flag) then
    v = 1.0
  end if
  r = v
end subroutine pick
