subroutine setn(n)
  implicit none
  integer :: n
!$ n = 4
end subroutine setn
