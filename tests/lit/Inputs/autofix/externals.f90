! External functions referenced without a type: `implicit none` needs
! their implicit types declared; a subroutine named in `external` keeps none.
real function twice(x)
  twice = 2.0 * x
end function twice

subroutine apply(v)
  external thrice, show
  v = twice(v) + thrice(v)
  n = int(sqrt(v))
  call show(v, n)
end subroutine apply

subroutine show(v, n)
  print *, v, n
end subroutine show

real function thrice(x)
  thrice = 3.0 * x
end function thrice

program p
  a = 1.5
  call apply(a)
  print *, a
end program p
