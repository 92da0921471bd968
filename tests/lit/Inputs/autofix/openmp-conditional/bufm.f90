module bufm
  implicit none
contains
  subroutine buf_test()
    print *, 'module buf_test'
  end subroutine buf_test
end module bufm
