subroutine s(a, b)
integer a, b
if (a .gt. 0) then
#if defined(OLD)
b = 1
else
b = 2
end if
#else
b = 3
#endif
else
b = 4
end if
end subroutine
