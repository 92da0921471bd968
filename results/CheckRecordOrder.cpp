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
  // The order of two records depends on their check ids alone, and orders
  // distinct ids strictly: the records are grouped by id, in the order of
  // the ids, each group in the order of the records.
  std::map<ZQCheckID, unsigned> Counts;
  for (const CheckRecord &Record : Records)
    ++Counts[Record.checkId];
  std::vector<ZQCheckID> Ids;
  Ids.reserve(Counts.size());
  for (const auto &[Id, Count] : Counts)
    Ids.push_back(Id);
  llvm::sort(Ids, [&](ZQCheckID A, ZQCheckID B) {
    return compareChecksByPriority(A, B, Counts[A], Counts[B]);
  });
  // Where each id's group starts.
  std::map<ZQCheckID, size_t> Next;
  size_t Start = 0;
  for (ZQCheckID Id : Ids) {
    Next[Id] = Start;
    Start += Counts[Id];
  }
  std::vector<const CheckRecord *> Order(Records.size());
  for (const CheckRecord &Record : Records)
    Order[Next[Record.checkId]++] = &Record;
  return Order;
}

std::vector<ZQCheckID> listAllCheckIds() {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    Ids.push_back(Id);
  return Ids;
}

} // namespace talvo
