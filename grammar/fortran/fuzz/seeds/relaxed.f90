integer i
x = 1.0D+00&
  & + [point :: point(1, 2)]
forall (i = 1:n, m(i)) a(i) = b(i)
end
subroutine f(m)
end
