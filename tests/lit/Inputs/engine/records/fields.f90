module bodies
  implicit none
  type :: body
    real :: x, y, z, m
  end type
contains
  subroutine scale(b, v, n)
    type(body), intent(in) :: b
    integer, intent(in) :: n
    real, intent(inout) :: v(n)
    integer :: i
    !$acc parallel loop copy(v)
    do i = 1, n
      v(i) = v(i) * b%m
    end do
    !$acc parallel loop copyin(b%x, b%y) copy(v)
    do i = 1, n
      v(i) = v(i) * (b%x + b%y)
    end do
  end subroutine
end module
