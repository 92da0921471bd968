  /* Declares the Fortran constant n as 10, for the declarations of an including unit. */
  integer, parameter :: n = 10
