program area
  use constants, only: pi
  use iso_fortran_env
  implicit none
  print *, pi * 2.0 ** 2
end program area
