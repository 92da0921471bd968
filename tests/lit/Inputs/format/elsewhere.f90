subroutine s(a, b)
real :: a(4), b(4)
where (a > 0)
b = 1
elsewhere (a < -1)
b = 3
10 elsewhere
b = 2
end where
w: where (a > 0)
b = 1
elsewhere (a < -1) w
where (b > 0)
a = 1
elsewhere
a = 2
end where
elsewhere w
b = 2
end where w
end subroutine s
