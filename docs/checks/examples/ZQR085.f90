recursive function fact(n) result(f)
  implicit none
  integer, intent(in) :: n
  integer :: f
  if (n <= 1) then
    f = 1
  else
    f = n * fact(n - 1)
  end if
end function fact
