module geometry
  integer, parameter :: dp = 8
  type point
    real(dp) :: x
  end type point
contains
  subroutine solve(p)
    type(point) :: p
    integer :: i
    do i = 1, 3
      if (i > 1) then
        p%x = p%x + real(i, dp)
      endif
    enddo
  endsubroutine
  function f()
    character(10, 1) :: f
    f = 'a'
  end
end module
program main
  use geometry
  type(point) :: q
  call solve(q)
end
