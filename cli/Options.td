include "llvm/Option/OptParser.td"
