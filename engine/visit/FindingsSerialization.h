// A unit's findings as bytes, stored in the database beside its model: an
// unchanged input then replays its loops' analyses and its checks instead
// of working them out again.
#ifndef ZQ_VISIT_FINDINGSSERIALIZATION_H
#define ZQ_VISIT_FINDINGSSERIALIZATION_H

#include "model/TranslationUnit.h"
#include "visit/UnitFindings.h"

#include <optional>
#include <string>
#include <vector>

namespace zq {

/// The findings of Unit (found with checks, or without), numbering the
/// variables as serializeUnit(Unit) does; none when they refer to something
/// the bytes cannot name (a variable or scope outside the unit).
std::optional<std::string> serializeFindings(const TranslationUnit &Unit,
                                             const UnitFindings &Found);

/// The findings again, pointing into Unit, the model replayed from the
/// same record, whose variables deserializeUnit gave; none when the bytes
/// are not findings of this version or do not fit the unit.
std::optional<UnitFindings> deserializeFindings(const std::shared_ptr<const std::string> &Bytes,
                                                const TranslationUnit &Unit,
                                                const std::vector<VarRef> &Variables);

} // namespace zq

#endif
