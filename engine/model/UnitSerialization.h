// Translation units as bytes, so that the incremental database can store
// the model of an invocation and a later visit can replay it unparsed.
#ifndef ZQ_MODEL_UNITSERIALIZATION_H
#define ZQ_MODEL_UNITSERIALIZATION_H

#include "model/TranslationUnit.h"

#include <optional>
#include <string>
#include <vector>

namespace zq {

std::string serializeUnit(const TranslationUnit &Unit);
/// The unit again; none when the bytes are not a unit of this version.
/// Variables, when given, receives the unit's variables in the order the
/// bytes number them (what a unit's stored findings refer to). The unit
/// keeps the bytes, which hold its scopes' uses until they are asked for.
std::optional<TranslationUnit>
deserializeUnit(const std::shared_ptr<const std::string> &Bytes,
                std::vector<VarRef> *Variables = nullptr);
/// Whether the bytes are a unit written by another version of the format:
/// a stale record that this version cannot read, to be worked out anew,
/// rather than damaged bytes.
bool isUnitOfOtherFormat(const std::string &Bytes);

} // namespace zq

#endif
