module kinds
  implicit none
  integer, parameter :: dp = selected_real_kind(15)
end module kinds

module ops
  use kinds
  implicit none
contains
  subroutine axpy(n, alpha, x, y)
    integer, intent(in) :: n
    real(dp) :: alpha, x(n), y(n)
    integer :: i, spare
    do i = 1, n
      y(i) = y(i) + alpha * x(i)
    end do
  end subroutine axpy

  function total(x) result(s)
    real(dp), intent(in) :: x(:)
    real(dp) :: s
    integer :: count = 0
    count = count + 1
    s = sum(x)
  end function total
end module ops
