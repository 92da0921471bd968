#include "support/ModuleErrorInfo.h"

#include "support/EngineStrings.h"
#include "support/ModuleResult.h"

namespace talvo {

ModuleErrorInfo readModuleErrorInfo(const ModuleResult &Result) {
  ZQOpaqueModuleReport *Report = Result.report.get();
  ModuleErrorInfo Info;
  Info.errorKind = libzq_ModuleReport_getErrorKind(Report);
  Info.problematicModules =
      takeEngineStringList(
          libzq_ModuleReport_getProblematicFortranModules(Report))
          .value_or(std::vector<std::string>());
  Info.moduleProviders =
      takeEngineStringList(
          libzq_ModuleReport_getProblematicFortranModulesProviders(Report))
          .value_or(std::vector<std::string>());
  return Info;
}

} // namespace talvo
