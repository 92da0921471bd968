! A dangling operator at the end of a statement.
program dangling
  real :: x
  x = 1.0 +
end program
