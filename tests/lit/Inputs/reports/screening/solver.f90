subroutine solve(n, a, b)
  integer n
  real a(n), b(n)
  integer i
  do i = 2, n
    b(i) = b(i - 1) + a(i) * 2.0
  end do
end subroutine solve
