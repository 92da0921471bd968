subroutine caller()
  implicit none
  call half(1.0)
contains
  subroutine half(x)
    double precision, intent(in) :: x
    print *, x / 2
  end subroutine half
end subroutine caller
