! Dummies that the procedures a procedure hosts change through host
! association: a pointer they allocate and an array they fill.
module pools
  implicit none
contains
  subroutine build(n, pool, total)
    integer :: n
    integer, pointer :: pool(:)
    integer :: total
    call grow()
    call fill()
    total = sum(pool)
  contains
    subroutine grow()
      allocate(pool(n))
    end subroutine
    subroutine fill()
      integer :: i
      do i = 1, n
        pool(i) = i
      end do
    end subroutine
  end subroutine
end module

program main
  use pools
  implicit none
  integer, pointer :: p(:)
  integer :: t
  call build(4, p, t)
  print *, t, size(p)
end program
