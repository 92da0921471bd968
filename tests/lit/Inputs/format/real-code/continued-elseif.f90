subroutine communicators(rows_set, cols_set, owned)
  integer, intent(in) :: rows_set, cols_set
  integer, intent(out) :: owned
  if (rows_set == 0) then
    owned = 1
    ! Externally supplied communicators
  else if (rows_set == 1 .and. cols_set == 1 .and. rows_set + cols_set == 2) then
    owned = 0
  else if (rows_set == 1 .and.   &
      cols_set == 2) then
    owned = 2
  end if
  select case (rows_set)
  case (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)
    owned = 3
  end select
end subroutine communicators
