program k
  implicit none
  integer, parameter :: n = 1000
  real(8) :: a(n), b(n)
  integer :: i
  do i = 1, n
    a(i) = 2.0d0 * i + 1.0d0
  end do
  b(1) = a(1)
  do i = 2, n
    b(i) = b(i - 1) + a(i)
  end do
  do i = 1, n, 2
    a(i) = a(i) * 3.0d0
  end do
  print '(2es25.17)', sum(a), b(n)
end program k
