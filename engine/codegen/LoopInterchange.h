// Loop interchange of a perfect nest of two loops: the controls of the two
// loop statements change places, the body stays as written.
#ifndef ZQ_CODEGEN_LOOPINTERCHANGE_H
#define ZQ_CODEGEN_LOOPINTERCHANGE_H

#include "model/Rewrite.h"
#include "model/Scope.h"

#include <optional>
#include <string>

struct ZQOpaqueCodeGenConfig;
struct ZQOpaqueCodeGenerator;

namespace zq {

/// The two edits that swap the controls of Outer and Inner in Text (C:
/// what the parentheses of `for` hold; Fortran: what follows `do`), or
/// nothing, with the reason in Why, when the text is not a perfect nest of
/// two loops in a form the interchange handles.
std::optional<std::pair<Edit, Edit>> planInterchange(const ScopeNode &Outer,
                                                     const ScopeNode &Inner,
                                                     const std::string &Text, std::string &Why);

/// Interchanges the configuration's loop with the loop nested in it when
/// the dependences allow it.
std::unique_ptr<ZQOpaqueCodeGenerator> generateLoopInterchange(const ZQOpaqueCodeGenConfig &Config);

} // namespace zq

#endif
