subroutine remarks(a, b, k, n)
  implicit none
  integer, intent(in) :: n, k(n)
  real, intent(inout) :: a(n, n)
  real, intent(in) :: b(n)
  integer :: i, j
  do j = 1, n
    do i = j, n
      a(i, j) = b(k(i))
    end do
  end do
  do i = 1, n
    if (b(i) > 0) a(i, 1) = b(i)
  end do
  do i = 1, n
    a(1, i) = b(i)
  end do
  do i = 1, n
    a(i, 1) = b(i)
  end do
end subroutine remarks
