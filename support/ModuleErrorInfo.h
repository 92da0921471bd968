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

/// Why the modules of Info keep a file from being analysed: which modules
/// are missing and where they were expected from. Empty for the other
/// kinds of result.
std::string describeMissingModules(const ModuleErrorInfo &Info);

} // namespace talvo

#endif
