

!$ use omp_lib
program p
end program p