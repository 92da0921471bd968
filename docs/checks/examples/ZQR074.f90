module shapes
  implicit none
  type :: box
    real :: width, height, depth
  end type box
contains
  function base(b) result(a)
    type(box), intent(in) :: b
    real :: a
    a = b%width * b%height
  end function base
end module shapes
