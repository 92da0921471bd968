! Forms that old compilers take and gfortran compiles: a unit written with a
! sign, a comma after a starred character length, a labelled do while loop.
      subroutine legacy(lu, n, indx, name)
      integer lu, n, indx(n), i
      character*1 ,altloc, chain
      character*(*), name
      i = 1
      do 150 while (i .ne. indx(i))
        i = indx(i)
  150 continue
      altloc = name(1:1)
      chain = altloc
      write(-lu, 1000) i, chain
      read(-lu, *) i
      rewind -lu
 1000 format(i5, a1)
      end
