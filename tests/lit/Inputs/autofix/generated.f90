! Fortran loops whose AutoFixes must size and scope their directives right.
module ops
  implicit none
contains
  ! An assumed-size array: only the section the loop touches can be mapped.
  subroutine twice(n, x)
    integer, intent(in) :: n
    real(8), intent(inout) :: x(*)
    integer :: i
    do i = 1, n
      x(i) = 2 * x(i)
    end do
  end subroutine

  ! A reduction over a whole array.
  subroutine colsum(n, a, y)
    integer, intent(in) :: n
    real(8), intent(in) :: a(n, n)
    real(8), intent(inout) :: y(n)
    integer :: i, j
    do j = 1, n
      do i = 1, n
        y(i) = y(i) + a(i, j)
      end do
    end do
  end subroutine

  ! A do concurrent loop already says its iterations are independent.
  subroutine halve(n, x)
    integer, intent(in) :: n
    real(8), intent(inout) :: x(n)
    integer :: i
    do concurrent (i = 1:n)
      x(i) = 0.5d0 * x(i)
    end do
  end subroutine
end module

program main
  use ops
  implicit none
  integer, parameter :: n = 20
  real(8) :: x(n), a(n, n), y(n)
  integer :: i, j
  do j = 1, n
    x(j) = j
    y(j) = 0
    do i = 1, n
      a(i, j) = mod(i + j, 3)
    end do
  end do
  call twice(n, x)
  call colsum(n, a, y)
  call halve(n, x)
  print '(2f12.3)', sum(x), sum(y)
end program
