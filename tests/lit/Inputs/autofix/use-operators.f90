! A module with an operator: its users keep their use statement whole.
module vectors
  implicit none
  type vec
    real :: x, y
  end type vec
  interface operator(+)
    module procedure add
  end interface
contains
  function add(a, b) result(c)
    type(vec), intent(in) :: a, b
    type(vec) :: c
    c = vec(a%x + b%x, a%y + b%y)
  end function add
end module vectors

subroutine show(n)
  use vectors
  implicit none
  integer, intent(in) :: n
  type(vec) :: p
  p = vec(1.0, 2.0) + vec(real(n), 0.0)
  print *, p%x, p%y
end subroutine show
