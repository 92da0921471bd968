// The order in which reports list check records.
#ifndef TALVO_RESULTS_CHECKRECORDORDER_H
#define TALVO_RESULTS_CHECKRECORDORDER_H

#include "results/CheckRecord.h"

#include "llvm/ADT/ArrayRef.h"

#include <vector>

namespace talvo {

/// Copies of Records in report order: higher priority first, then the
/// check with more records, then the lower identifier; records of one check
/// keep their reported order.
std::vector<CheckRecord> sortCheckRecords(llvm::ArrayRef<CheckRecord> Records);
/// The same order without copies: pointers into Records.
std::vector<const CheckRecord *> orderCheckRecords(llvm::ArrayRef<CheckRecord> Records);

/// Pointers into the records of a report in report order, with the groups
/// of records of one check that this order is made of.
struct OrderedCheckRecords {
  std::vector<const CheckRecord *> records;
  /// Each group's check and number of records, in order.
  std::vector<std::pair<ZQCheckID, size_t>> groups;
};
/// orderCheckRecords with its groups. Each record is read once, in the
/// order of Records: a report's records fill megabytes, and a reader that
/// returns to them in report order waits on the memory for each.
OrderedCheckRecords orderCheckRecordGroups(llvm::ArrayRef<CheckRecord> Records);

/// The check identifiers 1 to 87.
std::vector<ZQCheckID> listAllCheckIds();

} // namespace talvo

#endif
