      SUBROUTINE ZERO( A, N )
      INTEGER N, J
      DOUBLE PRECISION A( N )
!$OMP PARALLEL DO PRIVATE(J)
!$OMP&  IF (N > 1000)
#if defined(__ve__)
!NEC$ IVDEP
#endif
      DO J = 1, N
        A( J ) = 0.0D0
      ENDDO
!$OMP END PARALLEL DO
      END
