! Names that only statements other than type declarations give: an
! equivalence, a namelist, a parameter statement, the extents of a
! declaration; a dummy and a local constant that share a spelling with
! names of the host; a function result the host lists as a procedure; an
! internal file written to; an argument a call passes an expression.
module tables
  parameter (MAXAVE=4)
  integer mode_q65
  integer iutc(MAXAVE)
contains
  function nchar(c)
    character c
    nchar = ichar(c) - 48
  end function
  subroutine stamp(line, n)
    character*8 line
    write(line, '(i8)') n
  end subroutine
  subroutine scale(mode_q65, v)
    parameter (MAXAVE=3)
    real v(MAXAVE)
    v(1:MAXAVE) = v(1:MAXAVE) * mode_q65
  end subroutine
  subroutine trim_call(c13, n)
    character*13 c13
    c13 = c13(3:13)
    n = len_trim(c13)
  end subroutine
end module

subroutine shapes(ss, nfft)
  real ss(2, nfft)
  real x(4)
  integer ipkv(1)
  equivalence (x(1), ipk), (ipkv, x(2))
  namelist /nml/ cc, dd
  cc = 1.0
  dd = 2.0
  x = 0.0
  ipk = 3
  ss(1, 1) = real(ipk) + cc + dd
end subroutine

program main
  use tables
  character*8 line
  character*5 w
  real v(4), ss(2, 2)
  integer n
  v = 1.0
  call stamp(line, 42)
  call scale(2, v)
  w = '  abc'
  call trim_call(w // '        ', n)
  call shapes(ss, 2)
  print *, line, nchar('7'), v, n, ss(1, 1)
end program
