module particles
  implicit none
  type :: particle
    real :: x, y, z, m
  end type
contains
  real function centre(p, n)
    integer, intent(in) :: n
    type(particle), intent(in) :: p(n)
    integer :: i
    centre = 0
    do i = 1, n
      centre = centre + p(i)%x * p(i)%m
    end do
    do i = 1, n
      centre = centre + p(i)%x + p(i)%y + p(i)%z + p(i)%m
    end do
  end function
end module
