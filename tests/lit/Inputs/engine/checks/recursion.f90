module sorting
  implicit none
contains
  recursive subroutine quicksort(a, lo, hi)
    real, intent(inout) :: a(:)
    integer, intent(in) :: lo, hi
    integer :: p
    if (lo >= hi) return
    p = partition(a, lo, hi)
    call quicksort(a, lo, p - 1)
    call quicksort(a, p + 1, hi)
  end subroutine quicksort

  integer function partition(a, lo, hi)
    real, intent(inout) :: a(:)
    integer, intent(in) :: lo, hi
    partition = (lo + hi) / 2
    a(lo) = a(hi)
  end function partition

  recursive function depth(n) result(d)
    integer, intent(in) :: n
    integer :: d
    d = 0
    if (n > 1) d = 1 + depth(n / 2)
  end function depth

  subroutine sort_rows(m, levels)
    real, intent(inout) :: m(:, :)
    integer, intent(out) :: levels(:)
    integer :: j
    do j = 1, size(m, 2)
      call quicksort(m(:, j), 1, size(m, 1))
      levels(j) = depth(j)
    end do
  end subroutine sort_rows
end module sorting
