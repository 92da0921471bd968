! A section of one component written, another component read: distinct
! objects. The same component written and read a row apart is a recurrence.
module grids
  implicit none
  type grid
    integer :: m
    real(8), allocatable :: a(:,:)
  end type
end module

subroutine clear(g, n)
  use grids, only: grid
  implicit none
  type(grid), intent(inout) :: g
  integer, intent(in) :: n
  integer :: i
  !$omp parallel do private(i) shared(g, n)
  do i = 1, n
    if (i <= g%m) g%a(i, :) = 0.0d0
  end do
  !$omp end parallel do
  !$omp parallel do private(i) shared(g, n)
  do i = 2, n
    g%a(i, :) = g%a(i - 1, :)
  end do
  !$omp end parallel do
end subroutine
