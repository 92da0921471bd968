module fast_kernels
  include 'fast.inc'
end module fast_kernels
