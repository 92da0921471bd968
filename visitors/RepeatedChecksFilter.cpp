#include "visitors/RepeatedChecksFilter.h"

#include "support/EngineHandle.h"

#include "zq/CheckEvents.h"
#include "zq/Positions.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

namespace {

/// The check's identifier and the file, line and column of each of its
/// positions, in the library's order.
SmallString<128> describePlaces(ZQOpaqueCheck *Check) {
  SmallString<128> Key;
  raw_svector_ostream OS(Key);
  OS << libzq_Check_getID(Check);
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  unsigned Size = List ? libzq_PositionList_size(List.get()) : 0;
  for (unsigned I = 0; I < Size; ++I) {
    ZQOpaquePosition *Position = libzq_PositionList_at(List.get(), I);
    if (!Position) {
      OS << "|-";
      continue;
    }
    const char *Path = libzq_Position_getFilePath(Position);
    // The path ends at a NUL: a separator that no path holds.
    OS << '|' << (Path ? Path : "") << '\0' << libzq_Position_getLine(Position)
       << ':' << libzq_Position_getColumn(Position);
  }
  return Key;
}

} // namespace

VisitResult RepeatedChecksFilter::enterInvocation(ZQOpaqueInvocation *&I) {
  seen.clear();
  return inner->enterInvocation(I);
}

VisitResult RepeatedChecksFilter::visitCheck(ZQOpaqueCheck *&Check) {
  if (!seen.insert(describePlaces(Check)).second)
    return VisitResult::SkipChildren;
  return inner->visitCheck(Check);
}

} // namespace talvo
