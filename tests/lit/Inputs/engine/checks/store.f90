module store
  implicit none
  integer :: shared_count
contains
  subroutine work(n, x)
    integer, intent(in) :: n
    real, intent(inout) :: x(n)
    real :: scale, tmp, never
    integer :: i, j
    integer, parameter :: k = 2
    namelist /cfg/ scale
    common /blk/ j
    scale = 2.0
    do i = 1, n
      x(i) = x(i) * scale + k
    end do
    call inner()
  contains
    subroutine inner()
      tmp = 1.0
    end subroutine inner
  end subroutine work
end module store
