// Merging the vectorization report of one compiler run into the maps that
// collect the reports of many runs.
#ifndef TALVO_COMPILERS_VECTORIZATIONMERGE_H
#define TALVO_COMPILERS_VECTORIZATIONMERGE_H

#include "compilers/VectorizationReportMaps.h"

namespace talvo {

/// Every file, line and column of Source replaces the entry at the same
/// place of Destination (made, at the end of its order, when missing);
/// other entries of Destination stay. Source's entries are moved.
void mergeVectorizationStatuses(VectorizationStatusMap &Destination,
                                VectorizationStatusMap &Source);
void mergeVectorizationMessages(VectorizationMessageMap &Destination,
                                VectorizationMessageMap &Source);

} // namespace talvo

#endif
