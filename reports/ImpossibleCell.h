// The stop for a table cell that cannot exist: a column or row number
// beyond the table's shape is a programming error.
#ifndef TALVO_REPORTS_IMPOSSIBLECELL_H
#define TALVO_REPORTS_IMPOSSIBLECELL_H

#include <cstdint>

namespace talvo {

/// Writes "Error code: " with Code and the cell to standard error and
/// stops the process.
[[noreturn]] void failOnImpossibleCell(unsigned Code, uint64_t Column,
                                       uint64_t Row);

} // namespace talvo

#endif
