#include "results/CheckRecord.h"

#include "checks/CheckCatalogue.h"
#include "support/PathCompare.h"

#include "zq/CheckEvents.h"
#include "zq/Positions.h"

#include "llvm/ADT/STLExtras.h"

#include <map>

using namespace llvm;

namespace talvo {

std::optional<CheckRecord>
makeCheckRecord(ZQOpaqueCheck *Check, std::optional<std::string> Suggestion,
                ArrayRef<RelatedCode> RelatedCodeBlocks,
                ArrayRef<std::string> AutoFixText, bool AutoFixAvailable) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  ZQCheckID Id = libzq_Check_getID(Check);
  SmallVector<FilePosition, 1> Positions;
  unsigned Count = List ? libzq_PositionList_size(List.get()) : 0;
  for (unsigned I = 0; I < Count; ++I) {
    EngineHandle<ZQOpaquePosition> Position(
        libzq_PositionList_get(List.get(), I), libzq_Position_dispose);
    std::optional<FilePosition> Converted =
        makeFilePositionFromPointer(&Position, "");
    if (!Converted)
      return std::nullopt;
    if (Id == 53 || Id == 61)
      Converted = Converted->withLine(0).withColumn(0);
    Positions.push_back(std::move(*Converted));
  }
  if (Positions.empty())
    return std::nullopt;
  CheckRecord Record;
  Record.id = Id;
  Record.title = getCheckTitle(Id).str();
  for (const FilePosition &Position : Positions)
    Record.absolutePaths[Position.getPath()] =
        makeAbsolutePath(Position.getPath());
  Record.positions = std::move(Positions);
  Record.relatedCode.assign(RelatedCodeBlocks.begin(), RelatedCodeBlocks.end());
  Record.suggestion = std::move(Suggestion);
  Record.autoFixText.assign(AutoFixText.begin(), AutoFixText.end());
  Record.autoFixAvailable = AutoFixAvailable;
  return Record;
}

std::vector<CheckRecord> sortCheckRecords(ArrayRef<CheckRecord> Records) {
  std::map<ZQCheckID, unsigned> Counts;
  for (const CheckRecord &Record : Records)
    ++Counts[Record.id];
  std::vector<const CheckRecord *> Order;
  for (const CheckRecord &Record : Records)
    Order.push_back(&Record);
  llvm::stable_sort(Order, [&](const CheckRecord *A, const CheckRecord *B) {
    return compareChecksByPriority(A->id, B->id, Counts[A->id], Counts[B->id]);
  });
  std::vector<CheckRecord> Sorted;
  Sorted.reserve(Order.size());
  for (const CheckRecord *Record : Order)
    Sorted.push_back(*Record);
  return Sorted;
}

std::vector<ZQCheckID> listAllCheckIds() {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    Ids.push_back(Id);
  return Ids;
}

} // namespace talvo
