subroutine sweep(n,a,b)
integer::n,i
real(kind=8)::a(n),b(n)
do i=1,n
if(a(i).gt.b(i))then
a(i)=a(i)+b(i)*2.0d0-sqrt(abs(b(i)))/real(i,kind=8)+a(i)*b(i)-1.0d0/(a(i)+b(i)+1.0d0)*3.0d0
endif
enddo
end subroutine sweep
