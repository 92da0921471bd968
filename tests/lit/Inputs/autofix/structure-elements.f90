module tps
  implicit none
  type t
    integer(8) :: la
    integer, pointer :: ptr(:) => null()
  end type
end module
subroutine upd(arr, n, m)
  use tps
  implicit none
  integer, intent(in) :: n
  integer(8), intent(in) :: m
  type(t), intent(inout) :: arr(n)
  integer :: i
  do i = 1, n
    arr(i)%la = arr(i)%la + m
  end do
  do i = 1, n
    nullify(arr(i)%ptr)
  end do
end subroutine
