module products
  implicit none
contains
  ! y = A^T (A x), rows of A in the outer loop.
  subroutine atax(m, n, a, x, y, tmp)
    integer, intent(in) :: m, n
    real(8), intent(in) :: a(n, m), x(n)
    real(8), intent(inout) :: y(n), tmp(m)
    integer :: i, j
    do j = 1, n
      y(j) = 0
    end do
    do i = 1, m
      tmp(i) = 0
      do j = 1, n
        tmp(i) = tmp(i) + a(j, i) * x(j)
      end do
      do j = 1, n
        y(j) = y(j) + a(j, i) * tmp(i)
      end do
    end do
  end subroutine atax

  ! s = A^T r and q = A p in one sweep over A.
  subroutine bicg(m, n, a, s, q, p, r)
    integer, intent(in) :: m, n
    real(8), intent(in) :: a(m, n), p(m), r(n)
    real(8), intent(inout) :: s(m), q(n)
    integer :: i, j
    do i = 1, m
      s(i) = 0
    end do
    do j = 1, n
      q(j) = 0
      do i = 1, m
        s(i) = s(i) + r(j) * a(i, j)
        q(j) = q(j) + a(i, j) * p(i)
      end do
    end do
  end subroutine bicg

  ! Forward substitution: x(i) takes the sum over the elements before it.
  subroutine trisolv(n, l, x, b)
    integer, intent(in) :: n
    real(8), intent(in) :: l(n, n), b(n)
    real(8), intent(inout) :: x(n)
    integer :: i, j
    do i = 1, n
      x(i) = b(i)
      do j = 1, i - 1
        x(i) = x(i) - l(i, j) * x(j)
      end do
      x(i) = x(i) / l(i, i)
    end do
  end subroutine trisolv
end module products

program main
  use products
  implicit none
  integer, parameter :: m = 30, n = 40
  real(8) :: a(n, m), b2(m, n), x(n), y(n), tmp(m), s(m), q(n), p(m), r(n)
  real(8) :: l(n, n), xs(n), bs(n)
  integer :: i, j
  do i = 1, m
    do j = 1, n
      a(j, i) = dble(mod(i * j, 7)) / n
    end do
    p(i) = 1.0d0 / i
  end do
  do j = 1, n
    do i = 1, m
      b2(i, j) = dble(mod(i + j, 5)) / m
    end do
    x(j) = 1.0d0 + j
    r(j) = 0.5d0 * j
    bs(j) = j
  end do
  do i = 1, n
    do j = 1, n
      l(j, i) = 0
      if (i <= j) l(j, i) = 1.0d0 + dble(mod(i + j, 3)) / n
    end do
  end do
  call atax(m, n, a, x, y, tmp)
  call bicg(m, n, b2, s, q, p, r)
  call trisolv(n, l, xs, bs)
  print '(es20.10)', sum(y) + sum(tmp)
  print '(es20.10)', sum(s) + sum(q)
  print '(es20.10)', sum(xs)
end program main
