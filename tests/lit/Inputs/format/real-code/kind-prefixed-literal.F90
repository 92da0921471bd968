integer(c_size_t) function size_in_chars(a)
  use iso_c_binding
  integer :: a
#ifdef HAVE_STORAGE_SIZE
  size_in_chars = storage_size(a, c_size_t)/storage_size(c_char_'a',c_size_t)
#else
  size_in_chars = 4
#endif
end function size_in_chars
