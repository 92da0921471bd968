! A small Fortran kernel: one Jacobi sweep of the heat equation.
subroutine sweep(n, u, v)
  integer :: n, i, j
  real :: u(n, n), v(n, n)
  do i = 2, n - 1
    do j = 2, n - 1
      v(i, j) = 0.25 * (u(i - 1, j) + u(i + 1, j) + u(i, j - 1) + u(i, j + 1))
    end do
  end do
end subroutine sweep
