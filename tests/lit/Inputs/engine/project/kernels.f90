module grid
  implicit none
  integer, parameter :: nx = 100, ny = 200
  real(8) :: field(nx, ny)
contains
  subroutine scale(n, a, b)
    integer, intent(in) :: n
    real(8), intent(out) :: a(n)
    real(8), intent(in) :: b(n)
    integer :: i
    do i = 1, n
      a(i) = b(i) * 2
    end do
  end subroutine scale

  function total(n, a) result(s)
    integer, intent(in) :: n
    real(8), intent(in) :: a(n)
    real(8) :: s
    integer :: i
    s = 0
    do i = 1, n
      s = s + a(i)
    end do
  end function total

  subroutine sparse(n, a, idx, x)
    integer, intent(in) :: n, idx(n)
    real(8), intent(inout) :: a(*)
    real(8), intent(in) :: x
    integer :: i
    do i = 1, n
      a(idx(i)) = a(idx(i)) + x
    end do
  end subroutine sparse

  subroutine smooth()
    integer :: i, j
    do j = 1, ny
      do i = 1, nx
        field(i, j) = field(i, j) + 1.0d0
      end do
    end do
  end subroutine smooth

  subroutine rec(n, a)
    integer, intent(in) :: n
    real(8), intent(inout) :: a(n)
    integer :: i
    do i = 2, n
      a(i) = a(i-1) + 1.0d0
    end do
  end subroutine rec

  real(8) function norm(n, a)
    integer, intent(in) :: n
    real(8), intent(in) :: a(n)
    real(8) :: s
    integer :: i
    s = 0
    do i = 1, n
      s = s + a(i)**2
    end do
    norm = sqrt(s)
  end function norm
end module grid
