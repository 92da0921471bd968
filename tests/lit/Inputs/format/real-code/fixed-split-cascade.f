      subroutine S(INT_MB, R, M, P5B, D)
        integer :: INT_MB(8), M, P5B, D
        logical :: R
        if ((.not.R) .or. (INT_MB(1 + P5B - 1) + INT_MB(2 + P5B -
     &      1) /= 4)) then
          if (INT_MB(2 + P5B - 1) == INT_MB(3 + P5B - 1)) then
      IF (IEOR(INT_MB(4+P5B-1),INT_MB(5+P5B-1)) .EQ. M) T
     &HEN
              D = 1
            end if
          end if
        end if
      end subroutine S
