subroutine pack(n, a, b, c, m)
  implicit none
  integer, intent(in) :: n
  real, intent(in) :: a(n)
  real, intent(out) :: b(2 * n), c(n)
  integer, intent(out) :: m
  integer :: i, k, j, p
  k = 0
  j = 0
  p = 1
  do i = 1, n
    k = k + 2
    b(k) = a(i)
    if (a(i) > 0) then
      j = j + 1
      c(j) = a(i)
    end if
    p = 1 + p
  end do
  m = j + p
end subroutine pack
