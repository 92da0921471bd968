subroutine walk(a, v)
  real, intent(inout) :: a(100, 100), v(0:9)
  integer :: i, j
  do j = 1, 100
    do i = 1, 100
      a(i, j) = a(i+1, j)
    end do
  end do
  do i = 0, 9
    v(i) = 0
  end do
end subroutine
