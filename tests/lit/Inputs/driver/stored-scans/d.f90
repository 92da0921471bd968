module mb
end module
