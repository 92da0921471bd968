subroutine edges(n, a, b, k, mode)
  implicit none
  integer, intent(in) :: n, k, mode
  real, intent(inout) :: a(n, n), b(n)
  integer :: i, j
  do i = 1, n
    if (i == 1) then
      b(i) = 0
    else
      b(i) = b(i - 1) + 1
    end if
    if (i .gt. n - 1 .or. i < 2) b(i) = 0
    if (n - i >= k) b(i) = 1
    do j = 1, n
      if (j == i + 1) a(j, i) = 1
      if (mode == 1) a(j, i) = 3
    end do
  end do
end subroutine

subroutine near(n, a, k)
  implicit none
  integer, intent(in) :: n
  integer, intent(inout) :: k
  real, intent(inout) :: a(n)
  integer :: i
  do i = 1, n
    if (i == k) exit
    a(i) = 4
  end do
  do i = 1, n
    if (mod(i, 2) == 0) a(i) = 1
    if (a(i) > 0 .and. i < k) a(i) = 2
    if (i == k) a(i) = 3
    k = k + 1
  end do
end subroutine
