include 'legacy-forms.inc'

program legacy_forms
implicit none
integer :: a(2), i
character(8) :: c
character(2) :: e
real :: x
10   complex  ::  z
data c /8Habcd efg/
external f, g
x = 1.0
e = 2Hb 
call f(%val(x),%ref(x),  %loc (x))
call g( 9hHELLO YOU,9 )
z = (1.0, 2.0)
print *, a, c, z
contains
subroutine s(b)
integer :: b(..)
select rank (b)
rank (*)
print *, 1
rank (1)
print *, 3
rank default
print *, 2
end select
end subroutine s
end program legacy_forms
