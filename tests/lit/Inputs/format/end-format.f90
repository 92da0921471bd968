module geometry
  type point
    real :: x
  end type point
  interface norm
    module procedure norm2d
  end interface
contains
  subroutine solve()
  end
  subroutine apply()
  end subroutine
  subroutine shift()
  endsubroutine
  subroutine scale()
  end subroutine SCALE
  subroutine move()
  end subroutine other
  real function norm2d(p)
    type(point) :: p
    norm2d = p%x
  endfunction
end module
program main
  use geometry
  call solve()
end
