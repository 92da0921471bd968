! A parenthesis left open.
program unclosed
  real :: x
  x = (1.0 + 2.0
end program
