module ops
  implicit none
contains
  subroutine clear(n, x)
    integer, intent(in) :: n
    real, intent(out) :: x(n)
    x = 0.0
  end subroutine clear
end module ops
