// The stop of a table asked for a column it does not have.
#ifndef TALVO_REPORTS_IMPOSSIBLECOLUMN_H
#define TALVO_REPORTS_IMPOSSIBLECOLUMN_H

#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <cstdlib>

namespace talvo {

/// Prints "Error code: " with the table's code and stops the process.
[[noreturn]] inline void failOnImpossibleColumn(unsigned Code,
                                                uint64_t Column) {
  llvm::errs() << "Error code: " << Code << " (column " << Column << ")\n";
  std::abort();
}

} // namespace talvo

#endif
