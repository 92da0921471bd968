subroutine run(n)
  use state
  implicit none
  integer, intent(in) :: n
  integer :: k
  do k = 1, n
    call advance(0.1)
  end do
  print *, steps, norm(field)
end subroutine run
