      SUBROUTINE OPENIT(U, NAME, IERR)
      INTEGER U, IERR
      CHARACTER*(*) NAME
      OPEN(UNIT=U,FILE=NAME
#if defined(STREAM)
     &     ,ACCESS="stream"
#endif
     &     ,STATUS='old',FORM='unformatted',IOSTAT=IERR)
      IF (IERR .NE. 0) RETURN
      CALL SHOW(U,
#ifdef VERBOSE
     &          1,
#else
     &          0,
#endif
     &          IERR)
      END
