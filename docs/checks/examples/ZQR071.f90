subroutine accumulate(n, x, s)
  implicit none
  integer, intent(in) :: n
  real(8), intent(in) :: x(n)
  double precision, intent(out) :: s
  s = sum(x)
end subroutine accumulate
