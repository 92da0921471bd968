// The object behind ZQOpaqueModuleReport: how the analysis of one module
// (one invocation's compilation) ended.
#ifndef ZQ_MODEL_MODULEREPORT_H
#define ZQ_MODEL_MODULEREPORT_H

#include "model/Message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

/// The error kind of a module report.
enum ModuleErrorKind : int {
  ModuleErrorMissingExternalModules = 0,
  ModuleErrorMissingInternalModules = 1,
  ModuleErrorUnreachableInternalModules = 2,
  ModuleErrorCheckErrors = 3,
  ModuleErrorHandled = 4,
  ModuleErrorDatabase = 5,
  ModuleErrorCompilation = 6,
};

} // namespace zq

struct ZQOpaqueModuleReport {
  int ErrorKind = zq::ModuleErrorHandled;
  // Missing Fortran modules and the sources that provide them, in the same
  // order; absent when the report names none.
  std::optional<std::vector<std::string>> ProblematicModules;
  std::optional<std::vector<std::string>> ModuleProviders;
  // The error checks that prevented the module (kind 3).
  std::vector<uint32_t> ErrorCheckIDs;
  std::vector<ZQOpaqueMessage> Messages;
  // What the compilation printed; absent when nothing was captured.
  std::optional<std::string> Output;
  // For a module that was not entered: the time spent preparing its inputs.
  uint64_t PreparationNanoseconds = 0;
};

#endif
