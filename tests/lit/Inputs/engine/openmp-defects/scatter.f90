! Updates of array elements under a parallel loop: through an index array
! (a scatter through a permutation) or a position the iteration computes,
! the elements may be distinct and nothing is claimed; the elements of an
! inner loop's variable are the same in every iteration, a race, and so
! are the positions of a count through an index array.
subroutine scatter(a, idx, v, n, m, h)
  implicit none
  integer, intent(in) :: n, m, idx(n)
  integer, intent(inout) :: h(n)
  real(8), intent(inout) :: a(n)
  real(8), intent(in) :: v(n)
  integer :: i, j, k
  !$omp parallel do shared(a, idx, v, n)
  do i = 1, n
    a(idx(i)) = a(idx(i)) + v(i)
  end do
  !$omp parallel do private(k) shared(a, v, n)
  do i = 1, n
    k = n - i + 1
    a(k) = a(k) + v(i)
  end do
  !$omp parallel do private(j) shared(a, v, n, m)
  do i = 1, n
    do j = 1, m
      a(j) = a(j) + v(i)
    end do
  end do
  !$omp parallel do shared(h, idx, n)
  do i = 1, n
    h(idx(i)) = h(idx(i)) + 1
  end do
end subroutine
