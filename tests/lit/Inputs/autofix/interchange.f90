program interchange
  implicit none
  integer, parameter :: n = 40
  real(8) :: a(n, n), b(n, n), x(n), y(n), s
  integer :: i, j
  do j = 1, n
    do i = 1, n
      b(i, j) = dble(mod(i * 7 + j * 3, 11)) / 4
    end do
  end do
  x = [(i * 0.25d0, i = 1, n)]
  y = 0
  ! Rows innermost: the interchange walks columns instead.
  do i = 1, n
    do j = 1, n
      a(i, j) = b(i, j) * 2 + j
    end do
  end do
  product: do i = 1, n
    do j = 1, n
      y(i) = y(i) + b(i, j) * x(j)
    enddo
  end do product
  ! a(i - 1, j + 1) flows into a(i, j): no interchange.
  do i = 2, n
    do j = 1, n - 1
      a(i, j) = a(i - 1, j + 1) * 0.5d0 + 1
    end do
  end do
  s = 0
  do j = 1, n
    do i = 1, n
      s = s + a(i, j) * i
    end do
  end do
  print '(4es24.16)', s, y(3), y(n), a(6, 8)
end program interchange
