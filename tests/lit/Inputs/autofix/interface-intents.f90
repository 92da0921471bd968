module parser
  implicit none
  abstract interface
    function parser_func(s, n) result(r)
      character(len=*) :: s
      integer :: n
      integer :: r
    end function
  end interface
  type, abstract :: base
  contains
    procedure(step_iface), deferred :: step
  end type
  abstract interface
    subroutine step_iface(this, x)
      import base
      class(base) :: this
      real :: x
    end subroutine
  end interface
  type, extends(base) :: impl
  contains
    procedure :: step => impl_step
  end type
  interface
    module subroutine sep(x)
      real :: x
    end subroutine
  end interface
contains
  function parse_value_recursive(s, n) result(r)
    character(len=*) :: s
    integer :: n
    integer :: r
    r = len(s) + n
  end function
  subroutine impl_step(this, x)
    class(impl) :: this
    real :: x
    x = x + 1.0
  end subroutine
  subroutine apply(g, y)
    interface
      subroutine g(v)
        real :: v
      end subroutine
    end interface
    real :: y
    call g(y)
  end subroutine
  subroutine twice(v)
    real :: v
    v = 2.0 * v
  end subroutine
  subroutine run(y)
    real, intent(inout) :: y
    procedure(parser_func), pointer :: parse => parse_value_recursive
    type(impl) :: t
    call apply(twice, y)
    y = y + parse('ab', 1)
    call t%step(y)
    call sep(y)
  end subroutine
  subroutine plain(a, b)
    real :: a, b
    b = a + 1.0
  end subroutine
end module

submodule (parser) parser_impl
contains
  module subroutine sep(x)
    real :: x
    x = x + 10.0
  end subroutine
end submodule

program main
  use parser
  implicit none
  real :: y, z
  interface
    subroutine bump(v)
      real :: v
    end subroutine bump
  end interface
  y = 1.0
  call run(y)
  call plain(y, z)
  call bump(z)
  print '(2f8.2)', y, z
end program

subroutine bump(v)
  real :: v
  v = v + 1.0
end subroutine bump
