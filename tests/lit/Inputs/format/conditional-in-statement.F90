subroutine openit(u, name, ierr)
integer :: u, ierr
character(len=*) :: name
open(unit=u, file=name, &
#if defined(STREAM)
access="stream", &
#endif
status='old', iostat=ierr)
if (ierr /= 0) return
call show(u &
#ifdef VERBOSE
, 1 &
#endif
, ierr)
end subroutine openit
