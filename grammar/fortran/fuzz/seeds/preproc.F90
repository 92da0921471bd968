#ifdef FOO
x = FOO(1) &
  & + .not. y
#endif
