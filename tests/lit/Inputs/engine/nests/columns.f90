subroutine columns(a, n)
  implicit none
  integer, intent(in) :: n
  real, intent(inout), target :: a(n, n)
  real, pointer :: p(:)
  integer :: i, j
  do j = 1, n
    p => a(:, j)
    do i = 1, n
      p(i) = 0.5 * p(i)
    end do
  end do
  do j = 1, n
    p => a(:, j)
    do i = 1, n
      p(i) = 0.0
    end do
  end do
  a(1, 1) = p(1)
end subroutine columns
