program row_section
  implicit none
  real :: s(0:8, 85)
  integer :: ii(16), i, j
  real :: s1
  do j = 1, 85
    do i = 0, 8
      s(i, j) = real(i + 10 * j)
    end do
  end do
  ii = [(5 * i, i = 1, 16)]
  s1 = 0.0
  do i = 1, 16
    j = ii(i)
    if (j <= 85) s1 = s1 + s(0, j)
  end do
  print '(f10.1)', s1
end program
