module geometry
  use constants
  implicit none
contains
  real function area(r)
    real, intent(in) :: r
    area = pi * r * r
  end function area
end module geometry
