subroutine kernels(a, b, c, d, n)
  integer, intent(in) :: n
  real, intent(inout) :: a(n), b(n), c(n), d(n)
  real :: t
  integer :: i
  do i = 2, n
    a(i) = a(i-1) + b(i)
    c(i) = b(i) * d(i)
  end do
  do i = 2, n
    t = b(i) * d(i)
    a(i) = a(i-1) + t
  end do
  do i = 2, n
    c(i) = a(i-1) * 2
    a(i) = c(i) + b(i)
  end do
  do i = 1, n
    a(i) = b(i) + 1
    c(i) = b(i) * d(i)
  end do
end subroutine
