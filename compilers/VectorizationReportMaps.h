// Vectorization statuses and report messages per source position.
#ifndef TALVO_COMPILERS_VECTORIZATIONREPORTMAPS_H
#define TALVO_COMPILERS_VECTORIZATIONREPORTMAPS_H

#include "compilers/VectorizationStatus.h"

#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/StringMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

class FilePosition;

/// File path, then line, then column, each level keeping the order in which
/// its entries were first made. The function name of a position is ignored.
template <typename T> class PositionMap {
public:
  using ColumnMap = llvm::MapVector<uint32_t, T>;
  using LineMap = llvm::MapVector<uint32_t, ColumnMap>;
  using FileMap = llvm::StringMap<LineMap>;

  /// The entry at the position, made when missing.
  T &operator[](const FilePosition &Position);
  /// The entry at the position, whose path is made absolute against the
  /// working directory. When the line has no entry for the column but
  /// exactly one other column, that column's entry; otherwise null.
  const T *lookup(const FilePosition &Position) const;
  T &at(llvm::StringRef Path, uint32_t Line, uint32_t Column) {
    return files[Path][Line][Column];
  }

  bool empty() const { return files.empty(); }

  FileMap files;
};

/// The statuses of all report messages at each position, in report order.
class VectorizationStatusMap : public PositionMap<std::vector<VectorizationStatus>> {
public:
  /// The statuses at the position, whose path is made absolute against the
  /// working directory. When the line has no entry for the column but
  /// exactly one other column, that column's statuses; otherwise null.
  const std::vector<VectorizationStatus> *find(const FilePosition &Position) const;
};

/// The report lines about each position, each followed by "\n".
class VectorizationMessageMap : public PositionMap<std::string> {};

/// What a report parser returns and a compiler run fills.
struct VectorizationReportMaps {
  VectorizationStatusMap statuses;
  VectorizationMessageMap messages;
};

} // namespace talvo

#endif
