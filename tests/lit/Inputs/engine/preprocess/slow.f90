module slow_kernels
end module slow_kernels
