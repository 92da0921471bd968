      PROGRAM P
      INTEGER I, IOUTBUF2(3)
      DO I = 1, 3
          IF (IOUTBUF2(I) .NE. 5000-I) THEN
             PRINT *, 'IOUTBUF2(',I,') = ', IOUTBUF2(I), ' EXPECT',        &
     &              5000-I
          ENDIF
      ENDDO
      END
