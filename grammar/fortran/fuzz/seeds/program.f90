program p
  integer :: i
  do i = 1, 10
    x(i) = a + b[1] * -c**2
  end do
end program p
