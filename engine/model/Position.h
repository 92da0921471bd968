// The object behind ZQOpaquePosition and ZQOpaquePositionList: a place in a
// source file (absolute, normalised path; 1-based line and column; byte
// offset from the start of the file).
#ifndef ZQ_MODEL_POSITION_H
#define ZQ_MODEL_POSITION_H

#include "model/FilePathRef.h"
#include "model/HeldHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQOpaquePosition {
  bool Valid = false;
  // Absent when the position names no file.
  zq::FilePathRef FilePath;
  unsigned Line = 0;   // 0: none
  unsigned Column = 0; // 0: none
  uint64_t FileOffset = 0;
};

struct ZQOpaquePositionList {
  /// Shared with whatever the list was asked of, which no longer changes
  /// them: handing a list out copies no position.
  std::shared_ptr<const std::vector<ZQOpaquePosition>> Items;
  /// The holders of this handle: each libzq_PositionList_dispose ends one,
  /// and the last frees it. An owner may keep one to lend the same handle
  /// to every request.
  std::atomic<unsigned> Holders{1};
};

namespace zq {

/// A valid position in a file (a path that several positions share is
/// passed as a FilePathRef).
inline ZQOpaquePosition makePosition(FilePathRef Path, unsigned Line,
                                     unsigned Column, uint64_t Offset) {
  ZQOpaquePosition P;
  P.Valid = true;
  P.FilePath = std::move(Path);
  P.Line = Line;
  P.Column = Column;
  P.FileOffset = Offset;
  return P;
}

/// A position that names no place.
inline ZQOpaquePosition makeInvalidPosition() { return ZQOpaquePosition(); }

/// A new handle the caller owns (released with libzq_Position_dispose).
inline ZQOpaquePosition *newPosition(ZQOpaquePosition P) {
  return new ZQOpaquePosition(std::move(P));
}

/// A new list handle the caller owns (libzq_PositionList_dispose).
inline ZQOpaquePositionList *newPositionList(std::vector<ZQOpaquePosition> Ps) {
  return new ZQOpaquePositionList{
      std::make_shared<const std::vector<ZQOpaquePosition>>(std::move(Ps))};
}

/// A new list handle over positions shared with their owner.
inline ZQOpaquePositionList *
newPositionList(std::shared_ptr<const std::vector<ZQOpaquePosition>> Ps) {
  return new ZQOpaquePositionList{std::move(Ps)};
}

} // namespace zq

#endif
