module targets
  implicit none
  abstract interface
    subroutine setter(x)
      real :: x
    end subroutine
  end interface
contains
  subroutine set_one(x)
    real :: x
    x = 1.0
  end subroutine
  subroutine use_it()
    procedure(setter), pointer :: p => set_one
    real :: y
    call p(y)
  end subroutine
end module
