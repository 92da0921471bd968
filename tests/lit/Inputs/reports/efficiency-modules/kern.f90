! Uses consts, and is used by main.f90.
module kern
  use consts
  implicit none
contains
  subroutine fall(n, v, dt)
    integer, intent(in) :: n
    real, intent(inout) :: v(n)
    real, intent(in) :: dt
    integer :: i
    do i = 1, n
      v(i) = v(i) + g * dt
    end do
  end subroutine fall
end module kern
