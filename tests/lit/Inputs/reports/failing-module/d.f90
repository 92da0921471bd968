module physics
  implicit none
  real, parameter :: g = 9.81
contains
  subroutine drag(v)
    real, intent(inout) :: v
    v = v * (1.0 - 0.1
  end subroutine drag
end module physics
