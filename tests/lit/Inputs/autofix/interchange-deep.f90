! Nests of three and four loops whose loop over the contiguous dimension
! is outermost: it moves innermost when no loop carries a dependence.
program deep
  implicit none
  integer, parameter :: n = 12
  real :: a(n,n,n), b(n,n,n), c(n,n,n,2), s
  integer :: i, j, k, l
  do k = 1, n
    do j = 1, n
      do i = 1, n
        a(i,j,k) = real(i + 2*j + 3*k)
        b(i,j,k) = real(i - j + k)
      end do
    end do
  end do
  ! Moves innermost.
  do i = 1, n
    do j = 1, n
      do k = 1, n
        b(i,j,k) = a(i,j,k) * 2.0 + b(i,j,k)
      end do
    end do
  end do
  ! Four loops.
  do i = 1, n
    do l = 1, 2
      do k = 1, n
        do j = 1, n
          c(i,j,k,l) = a(i,j,k) * real(l)
        end do
      end do
    end do
  end do
  ! The loop over 'j' carries a dependence: kept as written.
  do i = 1, n
    do j = 2, n
      do k = 1, n
        a(i,j,k) = a(i,j-1,k) + b(i,j,k)
      end do
    end do
  end do
  s = sum(a) + sum(b) + sum(c)
  print '(F20.2)', s
end program deep
