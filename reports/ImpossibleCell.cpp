/*
 * Writes the code in hexadecimal and the cell's position to standard error, then aborts, so
 * control never comes back.
 */
#include "reports/ImpossibleCell.h"

#include "llvm/Support/Format.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdlib>

namespace talvo {

void failOnImpossibleCell(unsigned Code, uint64_t Column, uint64_t Row) {
  llvm::errs() << "Error code: " << llvm::format_hex(Code, 6) << " (column "
               << Column << ", row " << Row << ")\n";
  std::abort();
}

} // namespace talvo
