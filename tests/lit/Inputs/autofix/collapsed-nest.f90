subroutine copyback(r, w, n, m)
  implicit none
  integer, intent(in) :: n, m
  real(8), intent(out) :: r(n, m)
  real(8), intent(in) :: w(n*m)
  integer :: i, k
!$omp parallel do private(i) collapse(2)
  do k = 1, m
    do i = 1, n
      r(i, k) = w(i + (k - 1) * n)
    end do
  end do
!$omp end parallel do
  do k = 1, m
    do i = 1, n
      r(i, k) = r(i, k) + w(i + (k - 1) * n)
    end do
  end do
end subroutine copyback
