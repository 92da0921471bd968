      LOGICAL RESTRICTED
      DO p16b = noab+1,noab+nvab
      DO p5b = noab+1,noab+nvab
      IF (next.eq.count) THEN
      IF ((.not.restricted).or.(int_mb(k_spin+p16b-1)+int_mb(k_spin+p5b-
     &1).ne.4)) THEN
      IF (int_mb(k_spin+p16b-1) .eq. int_mb(k_spin+p5b-1)) THEN
      IF (ieor(int_mb(k_sym+p16b-1),int_mb(k_sym+p5b-1)) .eq. irrep_f) T
     &HEN
      END IF
      END IF
      END IF
      END IF
      END DO
      END DO
      END
