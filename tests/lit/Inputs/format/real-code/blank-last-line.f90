module blank_last_line
end module blank_last_line
        