subroutine nthr(n)
  integer, intent(out) :: n
  n = 1
!$ k = omp_get_max_threads()
!$ n = k
end subroutine nthr
