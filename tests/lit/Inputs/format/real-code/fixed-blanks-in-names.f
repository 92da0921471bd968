      program lammps to cfg
      integer fout ierr
      external real etime
      fout ierr = 0
      call report (1, fout ierr)
      end
      subroutine report(n, m)
      integer n, m
      m = n
      end
