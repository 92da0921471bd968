subroutine lu(m, a)
  integer, intent(in) :: m
  real(8), intent(inout) :: a(64, 64)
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
