! Free form: implicit typing, dummies without intent, a module used
! without a list, and initialised locals.
module physics
  implicit none
  real, parameter :: gravity = 9.81
  integer :: unused_counter = 0
contains
  real function height(t)
    real :: t
    height = 0.5 * gravity * t * t
  end function height
end module physics

subroutine simulate(steps, dt, peak)
  use physics
  integer :: steps
  real :: dt, peak
  real :: start = 0.0, offset = 1.0
  peak = start
  do i = 1, steps
    h = height(i * dt) + offset
    peak = max(peak, h)
  end do
  call report(steps)
contains
  subroutine report(n)
    integer :: n
    ratio = peak / n
    print '(a, f10.4)', 'ratio', ratio
  end subroutine report
end subroutine simulate

program main
  real :: top
  call simulate(10, 0.1, top)
  print '(a, f10.4)', 'peak', top
  call simulate(5, 0.2, top)
  print '(a, f10.4)', 'peak', top
end program main
