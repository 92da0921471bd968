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

namespace {

/// A value per check id: in an array for the catalogue's ids, in a map for
/// any other.
template <typename T> class PerCheck {
public:
  PerCheck() : Known(LastCheckID + 1) {}
  T &operator[](ZQCheckID Id) { return Id <= LastCheckID ? Known[Id] : Other[Id]; }

private:
  std::vector<T> Known;
  std::map<ZQCheckID, T> Other;
};

} // namespace

OrderedCheckRecords orderCheckRecordGroups(ArrayRef<CheckRecord> Records) {
  // The order of two records depends on their check ids alone, and orders
  // distinct ids strictly: the records are grouped by id, in the order of
  // the ids, each group in the order of the records.
  std::vector<ZQCheckID> IdOf;
  IdOf.reserve(Records.size());
  for (const CheckRecord &Record : Records)
    IdOf.push_back(Record.checkId);
  PerCheck<size_t> Counts;
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id : IdOf)
    if (Counts[Id]++ == 0)
      Ids.push_back(Id);
  llvm::sort(Ids, [&](ZQCheckID A, ZQCheckID B) {
    return compareChecksByPriority(A, B, Counts[A], Counts[B]);
  });
  OrderedCheckRecords Out;
  // Where each id's group starts.
  PerCheck<size_t> Next;
  size_t Start = 0;
  for (ZQCheckID Id : Ids) {
    Next[Id] = Start;
    Start += Counts[Id];
    Out.groups.push_back({Id, Counts[Id]});
  }
  Out.records.resize(Records.size());
  for (size_t I = 0; I < Records.size(); ++I)
    Out.records[Next[IdOf[I]]++] = &Records[I];
  return Out;
}

std::vector<const CheckRecord *> orderCheckRecords(ArrayRef<CheckRecord> Records) {
  return orderCheckRecordGroups(Records).records;
}

std::vector<ZQCheckID> listAllCheckIds() {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    Ids.push_back(Id);
  return Ids;
}

} // namespace talvo
