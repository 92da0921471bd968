program tasks
  implicit none
  integer, parameter :: n = 1000
  real(8) :: a(n), b(n, n), s, t
  integer :: i, j
  do i = 1, n
    do j = 1, n
      b(j, i) = 1.0d0 * i + j
    end do
  end do
  s = 0
  do i = 1, n
    s = s + b(i, i)
  end do
  do i = 1, n
    t = b(1, i) * 2
    a(i) = t + 1
  end do
  print '(2es25.17)', s, sum(a)
end program tasks
