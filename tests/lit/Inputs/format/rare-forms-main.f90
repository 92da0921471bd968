integer :: i
i = 1
call s
contains
subroutine s
print *, 1
end subroutine s
end
