! A nest followed by a loop that counts with the outer loop's variable
! again, with a step that is not a constant: the nest may be interchanged.
program main
  implicit none
  integer, parameter :: n = 6
  real :: a(n, n)
  integer :: i, j, k
  k = 2
  do j = 1, n
    do i = 1, n
      a(i, j) = real(i + 10 * j)
    end do
  end do
  do i = 1, n
    do j = 1, n
      a(i, j) = a(i, j) * 2.0
    end do
  end do
  do i = 1, n, k
    a(i, 1) = 0.0
  end do
  print '(6f8.1)', a
end program
