module fast_kernels
end module fast_kernels
