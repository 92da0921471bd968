subroutine relax(a, n)
  ! talvo-suppress ZQR050, RMK010
  integer, intent(in) :: n
  real(8), intent(inout) :: a(n)
  integer :: i
  !$OMP PARALLEL DO &
  !$OMP& PRIVATE(i)
  do i = 1, n
    a(i) = 0.5d0 * a(i) ! talvo-unsuppress ZQR050
  end do
  !$omp end parallel do
  do i = 1, n
    a(i) = a(i) + 1
  end do
end subroutine relax
