      SUBROUTINE S
      CHARACTER*2 FOUTIERR
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      FOUT IERR = 'A'
      END
