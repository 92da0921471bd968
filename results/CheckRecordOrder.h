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

/// The check identifiers 1 to 87.
std::vector<ZQCheckID> listAllCheckIds();

} // namespace talvo

#endif
