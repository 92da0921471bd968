// Ordering the Fortran entries of a compilation database so that the entry
// providing a module comes before the entries that use it.
#ifndef ZQ_API_COMPILATIONDBMODULEORDER_H
#define ZQ_API_COMPILATIONDBMODULEORDER_H

#include <string>
#include <string_view>
#include <vector>

struct ZQOpaqueCompilationDBEntry;

namespace zq {

/// The modules a Fortran source defines and the modules it uses, in lower
/// case. Intrinsic modules are not listed as used.
struct FortranModuleUse {
  std::vector<std::string> Provided;
  std::vector<std::string> Used;
};

FortranModuleUse scanFortranModules(std::string_view Source, bool FixedForm);

/// Reorders the Fortran entries among the places that Fortran entries hold,
/// providers first, otherwise keeping the given order; other entries keep
/// their places. Sources that cannot be read count as using nothing.
void orderFortranEntries(std::vector<ZQOpaqueCompilationDBEntry> &Entries);

} // namespace zq

#endif
