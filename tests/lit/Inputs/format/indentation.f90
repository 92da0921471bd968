module shapes
implicit none
type :: point
real :: x, y
end type point
interface
subroutine callback(x)
real, intent(in) :: x
end subroutine callback
end interface
contains
subroutine solve(n, a)
integer, intent(in) :: n
real, intent(inout) :: a(n)
integer :: i, j
! a comment
do i = 1, n
if (a(i) > 0) then
a(i) = a(i) + &
1.0
      a(i) = a(i) + &
& 2.0
else if (a(i) < 0) then
a(i) = -a(i)
else
select case (i)
case (1)
a(i) = 1
case default
a(i) = 2
end select
end if
end do

do 10 i = 1, n
do 20 j = 1, n
a(i) = a(i) + j
20 continue
10 continue
call report(n, &
& a(1), &
a(n))
print *, 'abc&
     &def', &
'ghi   &
  jkl'
end subroutine solve
subroutine report(n, x, y)
integer, intent(in) :: n
real, intent(in) :: x, y
print *, n, x, y
end subroutine report
end module shapes
