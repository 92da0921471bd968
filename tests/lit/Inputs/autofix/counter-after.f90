! The first loop leaves its counter where the second goes on from it.
program counter_after
  implicit none
  integer :: i, n
  real :: a(100)
  n = 100
  do i = 1, 50
    a(i) = real(i)
  end do
  do while (i <= n)
    a(i) = a(i - 1) + 1.0
    i = i + 1
  end do
  print *, sum(a)
end program counter_after
