  use iso_fortran_env, only: real64
  real(real64) :: a(:)
  integer :: i
  do i = 1, size(a)
    a(i) = 2 * a(i)
  end do
  twice = 0
