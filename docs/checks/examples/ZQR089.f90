subroutine caller()
  implicit none
  call show(1.0, 2.0)
contains
  subroutine show(x)
    real, intent(in) :: x
    print *, x
  end subroutine show
end subroutine caller
