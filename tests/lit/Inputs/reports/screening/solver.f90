subroutine solve(n, a, b)
  integer n
  real a(n), b(n)
  integer i
  do i = 1, n
    b(i) = a(i) * 2.0
  end do
end subroutine solve
