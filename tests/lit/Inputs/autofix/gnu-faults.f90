module lrb
  implicit none
  type block
    real, pointer :: q(:,:) => null()
    real :: ss(4, 8)
  end type
contains
  subroutine members(x, y, m, l)
    type(block), intent(inout) :: x
    type(block), intent(in), optional :: y
    integer, intent(in) :: m, l
    integer :: i
    do i = 1, m
      x%ss(l, i) = x%ss(l, i) + 1.0
    end do
    do i = 1, m
      x%q(i, l) = y%q(i, l)
    end do
  end subroutine

  subroutine letters(dest, src, nb, nb_eff)
    integer, intent(in) :: nb, nb_eff
    character(len=nb), intent(in) :: src
    character(len=1), intent(out) :: dest(nb)
    integer :: i
    do i = 1, nb_eff
      dest(i) = src(i:i)
    end do
  end subroutine
end module
