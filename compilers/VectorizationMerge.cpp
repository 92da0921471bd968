/*
 * Walks the file, line and column levels of one report map and move-assigns each value into
 * another through at(). One template serves both statuses and messages. Source keeps its keys but
 * is left with moved-from values.
 */
#include "compilers/VectorizationMerge.h"

namespace talvo {

namespace {

template <typename T>
void mergePositionMaps(PositionMap<T> &Destination, PositionMap<T> &Source) {
  for (auto &File : Source.files)
    for (auto &Line : File.second)
      for (auto &Column : Line.second)
        Destination.at(File.first(), Line.first, Column.first) =
            std::move(Column.second);
}

} // namespace

void mergeVectorizationStatuses(VectorizationStatusMap &Destination,
                                VectorizationStatusMap &Source) {
  mergePositionMaps(Destination, Source);
}

void mergeVectorizationMessages(VectorizationMessageMap &Destination,
                                VectorizationMessageMap &Source) {
  mergePositionMaps(Destination, Source);
}

} // namespace talvo
