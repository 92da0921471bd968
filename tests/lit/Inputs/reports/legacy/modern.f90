! Free-form, explicit typing and intents: no technical debt. The
! explicit-shape dummy of fill is a performance remark, not debt.
module modern_kernels
  implicit none
contains
  subroutine scale(a, factor)
    real, intent(inout) :: a(:)
    real, intent(in) :: factor
    integer :: i
    do i = 1, size(a)
      a(i) = a(i) * factor
    end do
  end subroutine scale

  subroutine fill(n, a)
    integer, intent(in) :: n
    real, intent(out) :: a(n)
    a = 0.0
  end subroutine fill
end module modern_kernels
