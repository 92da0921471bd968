// Check records built by tests, as the result collection would make them.
#ifndef TALVO_TESTS_REPORTS_RECORDBUILDERS_H
#define TALVO_TESTS_REPORTS_RECORDBUILDERS_H

#include "checks/CheckCatalogue.h"
#include "results/CheckRecord.h"
#include "support/PathCompare.h"

#include "zq/Checks.h"

namespace talvo::testutil {

inline CheckRecord makeRecord(ZQCheckID Id,
                              std::vector<FilePosition> Positions) {
  CheckRecord Record;
  Record.checkId = Id;
  Record.title = getCheckTitle(Id).str();
  for (const FilePosition &Position : Positions)
    Record.absolutePaths[Position.getPath()] =
        makeAbsolutePath(Position.getPath());
  Record.positions.assign(Positions.begin(), Positions.end());
  return Record;
}

/// The first check whose CWE tags number at least Count.
inline ZQCheckID findCheckWithCwes(unsigned Count) {
  for (ZQCheckID Id = 1; Id <= 87; ++Id) {
    ZQOpaqueCheckTagList *List = libzq_CheckID_getCWEs(Id);
    unsigned Size = List ? libzq_CheckTagList_size(List) : 0;
    if (List)
      libzq_CheckTagList_dispose(List);
    if (Size >= Count)
      return Id;
  }
  return 0;
}

} // namespace talvo::testutil

#endif
