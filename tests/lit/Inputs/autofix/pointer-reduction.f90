subroutine peak(w, n, info)
  implicit none
  integer, intent(in) :: n
  real, intent(in) :: w(n)
  real, dimension(:), target, intent(inout) :: info
  real, dimension(:), pointer :: rinfo
  integer :: i
  rinfo => info
  rinfo(4) = 0.0
  do i = 1, n
    rinfo(4) = max(w(i), rinfo(4))
  end do
end subroutine
