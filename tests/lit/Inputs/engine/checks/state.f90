module state
  implicit none
  integer, parameter :: nmax = 100
  real :: field(nmax)
  integer :: steps = 0
contains
  subroutine advance(dt)
    real, intent(in) :: dt
    integer :: i
    do i = 1, nmax
      field(i) = field(i) + dt
    end do
    steps = steps + 1
  end subroutine advance

  pure real function norm(v)
    real, intent(in) :: v(:)
    norm = sqrt(sum(v * v))
  end function norm
end module state
