subroutine total(s)
  implicit none
  real, intent(out) :: s
  real :: acc
  s = acc + 1.0
end subroutine total
