#include "results/CheckRecordOrder.h"

#include "checks/CheckCatalogue.h"

#include "llvm/ADT/STLExtras.h"

#include <map>

using namespace llvm;

namespace talvo {

std::vector<CheckRecord> sortCheckRecords(ArrayRef<CheckRecord> Records) {
  std::vector<CheckRecord> Sorted;
  Sorted.reserve(Records.size());
  for (const CheckRecord *Record : orderCheckRecords(Records))
    Sorted.push_back(*Record);
  return Sorted;
}

std::vector<const CheckRecord *> orderCheckRecords(ArrayRef<CheckRecord> Records) {
  std::map<ZQCheckID, unsigned> Counts;
  for (const CheckRecord &Record : Records)
    ++Counts[Record.checkId];
  std::vector<const CheckRecord *> Order;
  Order.reserve(Records.size());
  for (const CheckRecord &Record : Records)
    Order.push_back(&Record);
  llvm::stable_sort(Order, [&](const CheckRecord *A, const CheckRecord *B) {
    return compareChecksByPriority(A->checkId, B->checkId, Counts[A->checkId],
                                   Counts[B->checkId]);
  });
  return Order;
}

std::vector<ZQCheckID> listAllCheckIds() {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    Ids.push_back(Id);
  return Ids;
}

} // namespace talvo
