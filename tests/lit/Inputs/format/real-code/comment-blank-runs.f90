! * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *
!   Copyright by The Group.                                                   *
!                                                                             *
!   This file is part of it.  The full copyright notice, including            *
! * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *
program banner
  ! a comment of seventy-four characters before its one trailing blank: ok 
  print *, 'x'
end program banner
