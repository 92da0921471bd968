subroutine bad(x)
  x = = 1
end subroutine bad
