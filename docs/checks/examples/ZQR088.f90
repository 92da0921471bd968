subroutine caller()
  implicit none
  call add(1.0)
contains
  subroutine add(x, y)
    real, intent(in) :: x, y
    print *, x + y
  end subroutine add
end subroutine caller
