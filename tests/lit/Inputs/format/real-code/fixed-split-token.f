      subroutine split(iord, abcdef, x)
      integer iord(4)
      real abcdef, x
      if (iord(1).eq.1.and.iord(2).eq.3.and.iord(3).eq.4.
     &  and.iord(4).eq.2) then
        x = abc
     &def
      end if
      end
