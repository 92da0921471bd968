// Ordering the Fortran entries of a compilation database so that the entry
// providing a module comes before the entries that use it.
#ifndef ZQ_API_COMPILATIONDBMODULEORDER_H
#define ZQ_API_COMPILATIONDBMODULEORDER_H

#include "visit/FortranPlan.h"

#include <string>
#include <vector>

struct ZQOpaqueCompilationDBEntry;

namespace zq {

/// Reorders the Fortran entries among the places that Fortran entries hold,
/// providers first, otherwise keeping the given order; other entries keep
/// their places. Sources that cannot be read count as using nothing. The
/// scans made with an entry's own command go into Scans. With the path of
/// an analysis database, a source that has not changed since a visit
/// stored its scan there is not scanned again.
void orderFortranEntries(std::vector<ZQOpaqueCompilationDBEntry> &Entries,
                         EarlierScans *Scans = nullptr,
                         const std::string *AnalysisDatabase = nullptr,
                         FileHashes *Hashes = nullptr);

} // namespace zq

#endif
