program p
  integer, parameter :: a = 1, & ! one
    nf90_edapconstraint = -75, & ! two
    b = 2
end
