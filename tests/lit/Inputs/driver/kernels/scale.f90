subroutine scale(n, a, f)
  integer, intent(in) :: n
  real, intent(inout) :: a(n)
  real, intent(in) :: f
  integer :: i
  do i = 1, n
    a(i) = a(i) * f
  end do
end subroutine scale
