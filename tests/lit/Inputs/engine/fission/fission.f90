subroutine kernels(a, b, c, d, n)
  integer, intent(in) :: n
  real, intent(inout) :: a(n), b(n), c(n), d(n)
  real :: t
  integer :: i
  do i = 2, n
    a(i) = a(i-1) + b(i)
    c(i) = b(i) * d(i)
  end do
  do i = 2, n
    t = b(i) * d(i)
    a(i) = a(i-1) + t
  end do
  do i = 2, n
    c(i) = a(i-1) * 2
    a(i) = c(i) + b(i)
  end do
  do i = 1, n
    a(i) = b(i) + 1
    c(i) = b(i) * d(i)
  end do
end subroutine

! Two recurrences: the first in the body blocks, whatever the order of the
! variables in memory.
subroutine order(a, b, c, x, n)
  integer, intent(in) :: n
  real, intent(inout) :: a(n), b(n)
  real, intent(out) :: c(n)
  real, intent(in) :: x(n)
  integer :: i
  do i = 2, n
    b(i) = b(i - 1) + x(i)
    a(i) = a(i - 1) * x(i)
    c(i) = x(i) + 1.0
  end do
end subroutine

! Offsets set before the loop (n+1 and 2n+1) keep the two ranges of work
! apart: no dependence, nothing to split.
subroutine offsets(work, x, y, n)
  integer, intent(in) :: n
  real, intent(inout) :: work(*)
  real, intent(in) :: x(n)
  real, intent(out) :: y(n)
  integer :: ild, illd, j
  ild = n + 1
  illd = 2*n + 1
  do j = 1, n
    work(ild - 1 + j) = work(illd - 1 + j) * 2.0
    y(j) = x(j) + 1.0
  end do
end subroutine
