! Pure procedures called in plain and offloaded loops, next to impure and
! annotated ones that must not be reported.
module kernels
  implicit none
  real :: scale = 2.0
  !$acc routine(shift) seq
contains
  real function sq(x)
    real, intent(in) :: x
    sq = x * x
  end function
  pure real function cube(x)
    real, intent(in) :: x
    cube = x * x * x
  end function
  real function marked(x)
    real, intent(in) :: x
    !$omp declare simd(marked)
    !$omp declare target
    marked = x + 1
  end function
  real function shift(x)
    real, intent(in) :: x
    shift = x - 1
  end function
  real function scaled(x)
    real, intent(in) :: x
    scaled = x * scale
  end function
  real function noisy(x)
    real, intent(in) :: x
    print *, x
    noisy = x
  end function
  subroutine clamp(x)
    real, intent(inout) :: x
    x = min(x, 1.0)
  end subroutine
  subroutine run(a, n)
    integer, intent(in) :: n
    real, intent(inout) :: a(n)
    integer :: i
    do i = 1, n
      a(i) = sq(a(i)) + cube(a(i)) + marked(a(i)) + scaled(a(i)) + noisy(a(i))
      call clamp(a(i))
    end do
    a(1) = sq(a(2))
    !$omp target teams distribute parallel do map(tofrom: a)
    do i = 1, n
      a(i) = sq(a(i)) + marked(a(i)) + noisy(a(i))
      call clamp(a(i))
    end do
    !$acc parallel loop copy(a)
    do i = 1, n
      a(i) = cube(a(i)) + shift(a(i))
    end do
  end subroutine
end module
