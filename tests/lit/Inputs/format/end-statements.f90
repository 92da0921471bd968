module m
contains
  subroutine s(n)
    integer :: n, i
    do i = 1, n
      if (i > 2) then
        n = n + 1
      end     if
    enddo
    do i = 1, n
    EndDo
    do i = 1, n
    end do
    if (n > 1) then
      n = 0
    endif
  end subroutine s
  integer function f()
    f = 1
  endfunction f
end module m
program p
  use m
  call s(3)
end
