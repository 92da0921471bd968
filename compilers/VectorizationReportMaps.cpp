/*
 * Creates and looks up report entries by source position. Lookup makes the path absolute but
 * creation uses it as given, so entries must be stored under absolute paths to be found.
 */
#include "compilers/VectorizationReportMaps.h"

#include "support/FilePosition.h"
#include "support/PathCompare.h"

namespace talvo {

template <typename T>
T &PositionMap<T>::operator[](const FilePosition &Position) {
  return at(Position.path, Position.line, Position.column);
}

template <typename T>
const T *PositionMap<T>::lookup(const FilePosition &Position) const {
  auto File = files.find(makeAbsolutePath(Position.path));
  if (File == files.end())
    return nullptr;
  auto Line = File->second.find(Position.line);
  if (Line == File->second.end())
    return nullptr;
  const ColumnMap &Columns = Line->second;
  auto Column = Columns.find(Position.column);
  if (Column != Columns.end())
    return &Column->second;
  // With only column 5 recorded, a query for column 1 gets its entry; with columns 5 and 9 it gets
  // null.
  if (Columns.size() == 1)
    return &Columns.front().second;
  return nullptr;
}

// The member bodies are visible only here, so each element type used elsewhere needs its own
// instantiation.
template class PositionMap<std::vector<VectorizationStatus>>;
template class PositionMap<std::string>;

const std::vector<VectorizationStatus> *
VectorizationStatusMap::find(const FilePosition &Position) const {
  return lookup(Position);
}

} // namespace talvo
