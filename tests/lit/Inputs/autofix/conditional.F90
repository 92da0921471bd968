! Preprocessor conditionals in a unit: 'work' uses 'factor' only when
! SCALED is defined, 'same' uses the same names under every selection.
program cond
  call work(3)
  call same(2)
end program cond

subroutine work(n)
  total = 0.0
#ifdef SCALED
  factor = 2.0
  total = total + factor * n
#else
  total = total + n
#endif
  print '(F8.2)', total
end subroutine work

subroutine same(n)
  acc = 1.0
#if defined(SCALED)
  acc = acc * 2.0
#else
  acc = acc + 1.0
#endif
  print '(F8.2)', acc * n
end subroutine same
