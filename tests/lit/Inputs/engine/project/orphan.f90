subroutine orphan
  use nowhere
end subroutine orphan
