subroutine c
  include "c.inc"
end subroutine
