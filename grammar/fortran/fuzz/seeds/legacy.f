      subroutine s(u, n, name)
      character*1 ,a, b
      character*(*), name
      do 10 while (n .gt. 0)
        n = n - 1
   10 continue
      write(-u, 100) n
      read(-u, *) n
      rewind -u
      open(unit=-u, file='f')
  100 format(i5)
      end
