subroutine s(mode,width)
  if(mode.eq.-999) width=0.                        !Silence compiler warning
end subroutine
