#include "support/ModuleErrorInfo.h"

#include "support/EngineStrings.h"
#include "support/ModuleResult.h"

#include "zq/Modules.h"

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

std::string describeMissingModules(const ModuleErrorInfo &Info) {
  const std::vector<std::string> NoNames;
  const std::vector<std::string> &Names =
      Info.problematicModules ? *Info.problematicModules : NoNames;
  const std::vector<std::string> &Providers =
      Info.moduleProviders ? *Info.moduleProviders : NoNames;
  std::string Text;
  for (size_t I = 0; I < Names.size(); ++I) {
    if (I)
      Text += "; ";
    Text += "module `" + Names[I] + "` ";
    // The provider list may be shorter than the names; a missing entry reads as empty and selects
    // the wording without a file.
    std::string Provider = I < Providers.size() ? Providers[I] : "";
    switch (Info.errorKind) {
    case ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES:
      Text += "is provided by no file of the project";
      break;
    case ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES:
      Text += Provider.empty() ? std::string("was not built")
                               : "was not built from " + Provider +
                                     ", which failed to compile";
      break;
    case ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES:
      Text += Provider.empty() ? std::string("could not be reached")
                               : "of " + Provider + " could not be reached";
      break;
    default:
      // Other kinds have no wording, so the text already begun is dropped.
      return "";
    }
  }
  return Text;
}

} // namespace talvo
