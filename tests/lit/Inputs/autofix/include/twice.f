C     The implicit rules come from an included file.
      SUBROUTINE TWICE(X)
      INCLUDE 'impl.inc'
      X = 2.0D0 * X
      END
