// A module scan as the analysis database stores it beside an input's
// model, so that reading a compilation database can order its Fortran
// entries without scanning the sources that have not changed.
#ifndef ZQ_VISIT_SCANSERIALIZATION_H
#define ZQ_VISIT_SCANSERIALIZATION_H

#include "frontend/fortran/ModuleScanner.h"

#include <optional>
#include <string>
#include <string_view>

namespace zq {

std::string serializeScan(const FortranModules &Scan);
/// Nullopt for bytes that are no scan of this format.
std::optional<FortranModules> deserializeScan(std::string_view Bytes);

} // namespace zq

#endif
