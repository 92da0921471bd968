subroutine nests(n, m, a, b, s, w, x, c)
  implicit none
  integer, intent(in) :: n, m
  real(8), intent(inout) :: a(n, n), s(n), w(m), x(n)
  real(8), intent(in) :: b(n, n), c(m)
  real(8) :: t
  integer :: i, j, k
  ! 39
  do i = 1, n
    do j = 1, n
      a(i, j) = b(i, j) * 2
    end do
  end do
  do j = 1, n
    do i = 1, n
      a(i, j) = b(i, j) * 2
    end do
  end do
  ! carried
  do i = 2, n
    do j = 1, n - 1
      a(i, j) = a(i - 1, j + 1) + 1
    end do
  end do
  ! 43
  do j = 1, n
    t = 0
    do i = 1, n
      t = t + b(j, i)
    end do
    s(j) = t
  end do
  ! 42
  do j = 1, n
    t = 0
    do i = 1, n
      t = t + b(j, i) * b(j, i)
    end do
    s(j) = sqrt(t)
  end do
  do j = 1, n
    t = 0
    do i = 1, n
      t = t + b(i, j) * b(i, j)
    end do
    s(j) = sqrt(t)
  end do
end subroutine nests

subroutine short_inner(w, x, c)
  implicit none
  real(8), intent(inout) :: w(4)
  real(8), intent(in) :: x(100), c(4)
  integer :: i, k
  ! 19
  do i = 1, 100
    do k = 1, 4
      w(k) = w(k) + x(i) * c(k)
    end do
  end do
  do k = 1, 4
    do i = 1, 100
      w(k) = w(k) + x(i) * c(k)
    end do
  end do
end subroutine short_inner
