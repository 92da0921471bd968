// How many times each check was reported, in the order of the checks'
// identifiers: a sorted vector, since a file or a loop reports few distinct
// checks and a run counts tens of thousands of them.
#ifndef TALVO_RESULTS_CHECKCOUNTS_H
#define TALVO_RESULTS_CHECKCOUNTS_H

#include "zq/Common.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace talvo {

class CheckCounts {
public:
  using Entry = std::pair<ZQCheckID, uint32_t>;

  CheckCounts() = default;
  /// The counts of \p Entries; an identifier given twice adds up.
  CheckCounts(std::initializer_list<Entry> Entries) {
    for (const Entry &E : Entries)
      (*this)[E.first] += E.second;
  }

  /// The count of \p Id, added as 0 when it has none yet.
  uint32_t &operator[](ZQCheckID Id) {
    auto It = llvm::lower_bound(Counts, Id, [](const Entry &E, ZQCheckID Id) {
      return E.first < Id;
    });
    if (It == Counts.end() || It->first != Id)
      It = Counts.insert(It, Entry{Id, 0});
    return It->second;
  }

  const Entry *begin() const { return Counts.begin(); }
  const Entry *end() const { return Counts.end(); }
  size_t size() const { return Counts.size(); }
  bool empty() const { return Counts.empty(); }
  void clear() { Counts.clear(); }

  friend bool operator==(const CheckCounts &A, const CheckCounts &B) {
    return A.Counts == B.Counts;
  }

private:
  llvm::SmallVector<Entry, 4> Counts;
};

} // namespace talvo

#endif
