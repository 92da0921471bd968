! The lowest module: the others use it.
module consts
  implicit none
  real, parameter :: g = 9.81
end module consts
