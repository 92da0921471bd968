/* Declares one Fortran integer in free form, despite the C-style suffix. */
integer :: from_header
