module constants
  implicit none
  real, parameter :: g = 9.81
end module constants
