// The fields of a struct or derived-type variable that its uses reach, for
// the checks on records: arrays of structs, structs passed or copied whole,
// members whose data a copy leaves behind.
#ifndef ZQ_CHECKS_RECORDFIELDS_H
#define ZQ_CHECKS_RECORDFIELDS_H

#include "model/Check.h"
#include "model/Scope.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

class AnnotatedLoop;
struct Clause;

/// The field of the variable's record type of that name, or null.
const FieldInfo *fieldOf(const VarInfo &V, const std::string &Name);

/// A field and the first use that reaches it.
using FieldUse = std::pair<const FieldInfo *, const Use *>;

/// The fields that the variable's uses among Uses reach, in declaration
/// order; nothing when none does, or when one of them takes the whole
/// object, lets it escape or names a field the type does not list.
std::optional<std::vector<FieldUse>> fieldsReached(const VarInfo &V,
                                                   const std::vector<const Use *> &Uses);

/// The names quoted and joined: "'x', 'y'".
std::string fieldNames(const std::vector<FieldUse> &Fields);

/// Related code: each field at its first use.
ZQOpaqueCheckRelatedCode fieldsRelated(const std::string &Subtitle,
                                       const std::vector<FieldUse> &Fields);

/// The data clause of the loop's directive that copies the variable whole
/// (not a member or a section of it), or null when none names it so.
const Clause *wholeCopy(const AnnotatedLoop &A, const VarInfo &V);

/// The directive gives the device an address of its own for the variable
/// rather than a copy (is_device_ptr, has_device_addr, deviceptr, ...).
bool deviceAddress(const AnnotatedLoop &A, const VarInfo &V);

/// The directive says `default(present)`: the program makes the device
/// copies elsewhere.
bool defaultPresent(const AnnotatedLoop &A);

/// How the language calls a record: "structure" or "derived-type object".
const char *recordWord(Language Lang);

} // namespace zq

#endif
