subroutine user()
  use bufm
  implicit none
!$ call buf_test()
end subroutine user
