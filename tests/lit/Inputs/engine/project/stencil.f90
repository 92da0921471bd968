subroutine stencil(n, m, u, v)
  integer :: n, m, i, j
  real :: u(n, m), v(n, m)
  do j = 2, m - 1
    do i = 2, n - 1
      v(i, j) = u(i - 1, j) + u(i + 1, j) + u(i, j - 1) + u(i, j + 1)
    end do
  end do
  do i = 1, 2*n
    v(i + 1, 1) = u(i, 1)
  end do
end subroutine stencil
