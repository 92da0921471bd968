! Fortran loop kernels.
module kernels
  implicit none
  integer, parameter :: n = 24
contains
  subroutine saxpy(m, a, x, y)
    integer, intent(in) :: m
    real(8), intent(in) :: a, x(n)
    real(8), intent(inout) :: y(n)
    integer :: i
    do i = 1, m
      y(i) = y(i) + a * x(i)
    end do
  end subroutine

  subroutine matmul_jki(m, c, a, b)
    integer, intent(in) :: m
    real(8), intent(inout) :: c(n, n)
    real(8), intent(in) :: a(n, n), b(n, n)
    integer :: i, j, k
    do j = 1, m
      do k = 1, m
        do i = 1, m
          c(i, j) = c(i, j) + a(i, k) * b(k, j)
        end do
      end do
    end do
  end subroutine

  subroutine total(m, x, s)
    integer, intent(in) :: m
    real(8), intent(in) :: x(n)
    real(8), intent(out) :: s
    integer :: i
    s = 0
    do i = 1, m
      s = s + x(i)
    end do
  end subroutine

  subroutine jacobi(m, u, v)
    integer, intent(in) :: m
    real(8), intent(in) :: u(n, n)
    real(8), intent(inout) :: v(n, n)
    integer :: i, j
    do j = 2, m - 1
      do i = 2, m - 1
        v(i, j) = 0.25d0 * (u(i - 1, j) + u(i + 1, j) + u(i, j - 1) + u(i, j + 1))
      end do
    end do
  end subroutine

  subroutine recurrence(m, x)
    integer, intent(in) :: m
    real(8), intent(inout) :: x(n)
    integer :: i
    do i = 2, m
      x(i) = x(i - 1) * 0.5d0 + x(i)
    end do
  end subroutine

  subroutine lu_column(m, a)
    integer, intent(in) :: m
    real(8), intent(inout) :: a(n, n)
    integer :: i, j, k
    do k = 1, m - 1
      do i = k + 1, m
        a(i, k) = a(i, k) / a(k, k)
      end do
      do j = k + 1, m
        do i = k + 1, m
          a(i, j) = a(i, j) - a(i, k) * a(k, j)
        end do
      end do
    end do
  end subroutine

  subroutine biggest(m, x, big)
    integer, intent(in) :: m
    real(8), intent(in) :: x(n)
    real(8), intent(out) :: big
    integer :: i
    big = x(1)
    do i = 2, m
      big = max(big, x(i))
    end do
  end subroutine

  subroutine transpose2(m, t, a)
    integer, intent(in) :: m
    real(8), intent(out) :: t(n, n)
    real(8), intent(in) :: a(n, n)
    integer :: i, j
    do j = 1, m
      do i = 1, m
        t(j, i) = a(i, j)
      end do
    end do
  end subroutine

  subroutine running(m, x, s)
    integer, intent(in) :: m
    real(8), intent(in) :: x(n)
    real(8), intent(inout) :: s(n)
    integer :: i
    do i = 2, m
      s(i) = s(i - 1) + x(i)
    end do
  end subroutine

  subroutine gemv_t(m, y, a, x)
    integer, intent(in) :: m
    real(8), intent(inout) :: y(n)
    real(8), intent(in) :: a(n, n), x(n)
    integer :: i, j
    do j = 1, m
      do i = 1, m
        y(i) = y(i) + a(i, j) * x(j)
      end do
    end do
  end subroutine

  subroutine sym_fill(m, c, a)
    integer, intent(in) :: m
    real(8), intent(inout) :: c(n, n)
    real(8), intent(in) :: a(n, n)
    integer :: i, j
    do j = 1, m
      do i = j, m
        c(i, j) = a(i, j) + a(j, i)
        c(j, i) = c(i, j)
      end do
    end do
  end subroutine

  subroutine concurrent_scale(m, x, y)
    integer, intent(in) :: m
    real(8), intent(in) :: x(n)
    real(8), intent(inout) :: y(n)
    integer :: i
    do concurrent (i = 1:m)
      y(i) = 3.0d0 * x(i)
    end do
  end subroutine
end module

program main
  use kernels
  implicit none
  real(8) :: x(n), y(n), a(n, n), b(n, n), c(n, n), u(n, n), v(n, n), t(n, n), lu(n, n)
  real(8) :: r(n), s(n), yt(n), sy(n, n), yc(n), tot, big
  integer :: i, j
  do j = 1, n
    x(j) = 1.0d0 + mod(j * 7, 5) * 0.25d0
    y(j) = 0.5d0 * j
    r(j) = 0.1d0 * j
    s(j) = 1.0d0
    yt(j) = 0
    yc(j) = 0
    do i = 1, n
      a(i, j) = mod(i * 3 + j * 5, 11) * 0.1d0
      b(i, j) = mod(i + j, 4) * 0.5d0
      c(i, j) = 0
      u(i, j) = mod(i * j, 7) * 0.3d0
      v(i, j) = 0
      sy(i, j) = 0
      lu(i, j) = 1.0d0 / (i + j)
    end do
    lu(j, j) = n + 1.0d0
  end do
  call saxpy(n, 2.0d0, x, y)
  call matmul_jki(n, c, a, b)
  call total(n, x, tot)
  call jacobi(n, u, v)
  call recurrence(n, r)
  call lu_column(n, lu)
  call biggest(n, x, big)
  call transpose2(n, t, a)
  call running(n, x, s)
  call gemv_t(n, yt, a, x)
  call sym_fill(n, sy, a)
  call concurrent_scale(n, x, yc)
  print '(2es22.12)', tot, big
  do j = 1, n
    print '(6es22.12)', x(j), y(j), r(j), s(j), yt(j), yc(j)
    do i = 1, n
      print '(5es22.12)', c(i, j), v(i, j), t(i, j), lu(i, j), sy(i, j)
    end do
  end do
end program
