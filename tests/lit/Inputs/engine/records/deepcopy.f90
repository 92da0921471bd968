module fields
  implicit none
  type :: vec
    integer :: n
    real, pointer :: p(:)
    real, allocatable :: a(:)
  end type
contains
  subroutine scale(s, f)
    type(vec), intent(inout) :: s
    real, intent(in) :: f
    integer :: i
    !$omp target teams distribute parallel do map(tofrom: s)
    do i = 1, s%n
      s%p(i) = f * s%a(i)
    end do
    !$acc parallel loop copy(s)
    do i = 1, s%n
      s%a(i) = f * s%a(i)
    end do
  end subroutine
end module
