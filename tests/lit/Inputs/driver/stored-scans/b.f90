subroutine b
  use ma
end subroutine
