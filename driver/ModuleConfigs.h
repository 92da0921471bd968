// The module configurations of a run: one per compilation database entry or
// one for the invocation after "--", extended by the per-language extra
// flags, and the selection of those the visit analyses.
#ifndef TALVO_DRIVER_MODULECONFIGS_H
#define TALVO_DRIVER_MODULECONFIGS_H

#include "driver/VisitAction.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

class ParsedArguments;
struct TargetCompilerInfo;

/// Fills the action's lists of all and of selected configurations.
void buildModuleConfigs(VisitAction &Action);

/// Keeps, of the selected configurations that compile the same inputs in the
/// same directory, only the first, so that the visit (and its workers, which
/// prepare every selected input ahead) analyses such a group once.
void dropRepeatedSelections(VisitAction &Action);

ModuleConfigHandle
createModuleConfig(llvm::ArrayRef<std::string> Words,
                   const std::optional<std::string> &Directory, bool DevMode);

/// The configuration of Words, extended by the extra flags of its language
/// (environment first, then option). Words receives the extra flags.
ModuleConfigHandle makeModuleConfig(std::vector<std::string> &Words,
                                    ParsedArguments &Arguments,
                                    const std::optional<std::string> &Directory,
                                    bool DevMode);

/// The distinct target compilers of the compilation database.
std::vector<TargetCompilerInfo *>
collectDatabaseCompilers(ZQOpaqueCompilationDB *Database,
                         TargetCompilerCache &Compilers);

/// 1 without a compilation database.
unsigned countDatabaseCompilers(ZQOpaqueCompilationDB *Database,
                                TargetCompilerCache &Compilers);

} // namespace talvo

#endif
