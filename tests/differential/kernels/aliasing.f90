! Distinct elements of an array of pointers may point to one node: the main
! program points several elements at each node.
module aliasing
  implicit none
  integer, parameter :: n = 64
  type node
    integer :: hits = 0
  end type
  type node_ptr
    type(node), pointer :: ptr => null()
  end type
contains
  subroutine pointer_components(m, list)
    integer, intent(in) :: m
    type(node_ptr), intent(inout) :: list(n)
    integer :: i
    do i = 1, m
      list(i)%ptr%hits = list(i)%ptr%hits + 1
    end do
  end subroutine
end module

program main
  use aliasing
  implicit none
  type(node), target :: nodes(4)
  type(node_ptr) :: list(n)
  integer :: j
  do j = 1, n
    list(j)%ptr => nodes(mod(j, 4) + 1)
  end do
  call pointer_components(n, list)
  print '(4i6)', nodes%hits
end program
