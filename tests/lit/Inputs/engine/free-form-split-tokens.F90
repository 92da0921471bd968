! Names and numbers split by a continuation with blank lines, comment lines
! or preprocessor directives between their two parts.
subroutine scale_&

&values(n, a, f)
  integer :: n, i, unused
  real :: a(n), f
#define DOUBLE 1
  real :: half_&
! the rest of the name follows
&factor
  half_factor = 0.&
#if DOUBLE
&5
#endif
  do i = 1, n
    a(i) = a(i) * f * half_&
#ifdef SINGLE
#else
&factor
#endif
  end do
end subroutine scale_values
