// How the analysis of a module ended, as the visitors keep it: the library's
// error kind and, for Fortran, the modules it could not find and the sources
// that provide them.
#ifndef TALVO_SUPPORT_MODULEERRORINFO_H
#define TALVO_SUPPORT_MODULEERRORINFO_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct ModuleResult;

struct ModuleErrorInfo {
  int32_t errorKind = 0;
  /// Always present after readModuleErrorInfo, empty when the library names
  /// no module.
  std::optional<std::vector<std::string>> problematicModules;
  std::optional<std::vector<std::string>> moduleProviders;
};

/// Reads the report of the event; the report stays the caller's.
ModuleErrorInfo readModuleErrorInfo(const ModuleResult &Result);

} // namespace talvo

#endif
