/*
 * Finds the loop record that belongs to a source position. Ranges are added as loops are entered
 * and searched from the back. The indexes handed out point into the caller's own list, which the
 * caller has to keep in step with these ranges.
 */
#include "results/LoopExtents.h"

#include "support/EngineHandle.h"

#include "llvm/ADT/STLExtras.h"

#include "zq/zq.h"

namespace talvo {

void LoopExtents::add(size_t Record, ZQOpaqueScope *Loop) {
  EngineHandle<ZQOpaquePosition> Begin(libzq_Scope_getBeginPosition(Loop),
                                       libzq_Position_dispose);
  EngineHandle<ZQOpaquePosition> End(libzq_Scope_getEndPosition(Loop),
                                     libzq_Position_dispose);
  const char *Path = Begin ? libzq_Position_getFilePath(Begin.get()) : nullptr;
  // Path is obtained from Begin, so it is copied into the extent's string while that handle is
  // still alive.
  if (Path && End)
    extents.push_back({Record, Path,
                       {libzq_Position_getLine(Begin.get()),
                        libzq_Position_getColumn(Begin.get())},
                       {libzq_Position_getLine(End.get()),
                        libzq_Position_getColumn(End.get())}});
}

std::optional<size_t>
LoopExtents::findEnclosing(ZQOpaquePosition *Position) const {
  if (!Position)
    return std::nullopt;
  const char *Path = libzq_Position_getFilePath(Position);
  if (!Path)
    return std::nullopt;
  // Pairs compare by line, then by column: 12:9 comes after 12:5 and before 13:1.
  std::pair<unsigned, unsigned> Where{libzq_Position_getLine(Position),
                                      libzq_Position_getColumn(Position)};
  // Inner loops are entered after the loops around them: the last extent
  // that holds the position is the innermost.
  for (const Extent &E : llvm::reverse(extents)) {
    // A loop without columns holds its whole lines.
    std::pair<unsigned, unsigned> Begin = E.begin, End = E.end;
    // For a loop from 10:5 to 20:1, position 10:0 would sort before the begin; with the begin's
    // column set to 0 it is inside.
    if (Where.second == 0 || Begin.second == 0)
      Begin.second = 0;
    if (Where.second == 0 || End.second == 0)
      End.second = ~0u;
    // Both ends belong to the loop, and paths must match as exact text.
    if (Where < Begin || End < Where || E.path != Path)
      continue;
    return E.record;
  }
  return std::nullopt;
}

std::optional<size_t> LoopExtents::findEnclosing(ZQOpaqueCheck *Check) const {
  if (extents.empty())
    return std::nullopt;
  EngineHandle<ZQOpaquePositionList> Positions(libzq_Check_getPositions(Check),
                                               libzq_PositionList_dispose);
  if (!Positions || libzq_PositionList_size(Positions.get()) == 0)
    return std::nullopt;
  EngineHandle<ZQOpaquePosition> First(libzq_PositionList_get(Positions.get(), 0),
                                       libzq_Position_dispose);
  return findEnclosing(First.get());
}

} // namespace talvo
