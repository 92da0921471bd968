program solver
  use grid, only: scale, total, nx
  implicit none
  real(8) :: u(nx), v(nx), w(nx, nx), t
  integer :: i, j, k
  k = 0
  do concurrent (i = 1:nx, j = 1:nx)
    w(i, j) = 0
  end do
  do 10 i = 1, nx
    do 10 j = 1, nx
      w(j, i) = w(j, i) * 2.0d0
10 continue
  outer: do while (k < 10)
    k = k + 1
    if (k > 5) exit outer
    do j = 1, nx, 2
      if (u(j) > 0) then
        v(j) = u(j)
      else
        v(j) = -u(j)
      end if
    end do
  end do outer
  call scale(nx, u, v)
  t = total(nx, u)
  !$omp parallel do
  do i = nx, 1, -1
    u(i) = v(i) + w(i, 3)
  end do
  !$omp end parallel do
  do i = 1, nx
    print *, u(i)
  end do
end program solver
