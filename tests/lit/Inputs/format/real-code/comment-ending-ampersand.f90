program comment_ampersand
  integer :: first, second
  first = 1
!old  call report(first, second, "a longer piece of text", first + second, &
  call report(first, second, "a longer piece of text", first + second, second, &
       first)
contains
  subroutine report(a, b, text, c, d, e)
    integer, intent(in) :: a, b, c, d, e
    character(*), intent(in) :: text
    print *, a, b, text, c, d, e
  end subroutine report
end program comment_ampersand
