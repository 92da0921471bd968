subroutine smooth(n, x, y, mode, w)
  implicit none
  integer, intent(in) :: n, mode
  real, intent(in) :: x(n), w
  real, intent(out) :: y(n)
  integer, parameter :: linear = 1
  integer :: i, k
  logical :: clip
  clip = w > 1.0
  k = 0
  do i = 2, n - 1
    if (mode == linear .and. w > 0.0) then
      y(i) = w * x(i)
    else
      y(i) = x(i)
    end if
    if (clip) y(i) = min(y(i), 1.0)
    if (i > n / 2) y(i) = 0
    if (k > 3) y(i) = 1
    k = k + 1
    if (x(1) > 0) y(i) = 2
    if (linear > 0) y(i) = 3
  end do
end subroutine smooth
