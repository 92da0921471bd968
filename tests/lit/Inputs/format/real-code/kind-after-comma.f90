subroutine kind_keyword_spacing(flag) bind(c)
  use iso_c_binding
  character(1,C_CHAR),value :: flag
  print *, flag
end subroutine kind_keyword_spacing
