! An expression that ends in an operator: the parser takes the next line in.
module trailing
contains
  subroutine a(x, y)
    real :: x, y
    y = x *
  end subroutine a
  subroutine b
  end subroutine b
end module trailing
