! A runnable program whose outermost loops take directive AutoFixes.
program kernels
  implicit none
  integer, parameter :: n = 1000
  real(8) :: a(n), b(n), hist(16), s, h, r
  real(8) :: pressure(n), velocity(n), density(n), energy(n)
  integer :: idx(n), i, k
  do i = 1, n
    b(i) = mod(i * 7, 13) * 0.5d0
    idx(i) = mod(i * 5, 16) + 1
  end do
  do i = 1, n
    a(i) = b(i) * 2.0d0 + 1.0d0
  end do
  do i = 1, n
    pressure(i) = b(i) + 1.0d0
    velocity(i) = a(i) * 0.25d0
    density(i) = b(i) * b(i)
    energy(i) = pressure(i) + 0.5d0 * density(i) * velocity(i) ** 2
  end do
  s = 0
  do i = 1, n
    s = s + a(i) + energy(i)
  end do
  r = 0
  do i = 1, n
    r = max(r, energy(i))
  end do
  hist = 0
  do i = 1, n
    hist(idx(i)) = hist(idx(i)) + b(i)
  end do
  h = 0
  do k = 1, 16
    h = h * 31 + hist(k)
  end do
  do i = 2, n
    a(i) = a(i - 1) * 0.5d0 + a(i)
  end do
  print '(4es24.12)', s, h, r, a(n)
end program kernels
