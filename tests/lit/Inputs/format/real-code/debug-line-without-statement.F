d
#if X
      x = 1
#endif
      end
