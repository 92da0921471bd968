      SUBROUTINE S(IALG, X)
      INTEGER IALG
      DOUBLE PRECISION X
      IF (IALG.EQ.1) THEN
        X = 1
#if defined(USE_OPENMP)
      ELSE IF (IALG.EQ.6) THEN
        X = 6
#endif
      ELSE
        CALL ERRQUIT('alg',IALG,0)
      ENDIF
      END
