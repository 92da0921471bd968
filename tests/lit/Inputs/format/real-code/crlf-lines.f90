module crlf_lines
contains
  subroutine s(alpha, beta, gamma, delta, epsilon, zeta, eta, theta, iota, kappa, lambda)
    real :: alpha, beta, gamma, delta, epsilon, zeta, eta, theta, iota, kappa, lambda
    ! a comment that runs well past the column limit of seventy-two characters and more
    alpha = beta + gamma + delta + epsilon + zeta + eta + theta + iota + kappa + lambda
  end subroutine s
end module crlf_lines
