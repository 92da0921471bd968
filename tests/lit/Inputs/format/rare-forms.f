      module other
      interface operator(.add.)
      module procedure addf
      end interface
      contains
      function addf(a, b)
      integer, intent(in) :: a, b
      integer :: addf
      addf = a+b
      end function addf
      end module other

      module renamed
      use other, operator(.plus.) => operator(.add.)
      end module renamed

      module renamed_only
      use other, only: operator(.plus.) => operator(.add.)
      end module renamed_only

      subroutine ranks(a)
      real :: a(..)
      select rank (a)
 70   rank (1)
      print *, 1
 71   rank default
      print *, 2
      end select
      end subroutine ranks

      program p
      use iso_fortran_env, only: team_type
      implicit none
      type :: base
      end type base
      type :: t(k)
      integer, len :: k
      end type t
      type(t(:)), allocatable :: x
      type(team_type) :: team
      class(*), allocatable :: v
      integer :: i, l, c1, c2, c3
      real :: a(3)
      common // c1
      common /named/ c2, // c3
      i = 1
      a = 0
      if (i > 0) then
      i = 2
 10   else if (i < 0) then
      i = 3
 20   else
      i = 4
      end if
      select case (i)
 25   case (1)
      i = 2
 26   case default
      i = 3
      end select
      where (a > 0)
      a = 1
 27   elsewhere
      a = 2
 28   end where
      associate (b => i)
      i = b
 30   end associate
      block
      i = 5
 40   end block
      critical
      i = 6
 50   end critical
      form team (1, team)
      change team (team)
      i = 7
 55   end team
      allocate (v, source=1)
      select type (v)
 60   type is (integer)
      i = 8
 61   class is (base)
      i = 9
 62   class default
      i = 10
      end select
      pause 1
      pause 'text'
      assign 80 to l
      goto l
 80   continue
      name: do 4 i=1,100
      a(1) = a(1)+1
 4    end do name
      allocate(t(2) :: x)
      end program p
