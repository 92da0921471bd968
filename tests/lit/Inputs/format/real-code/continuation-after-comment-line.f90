program p
  integer, external :: a, &
    ! a comment line
    nf_set_base_pe, nf_inq_base_pe, &
    c
end
