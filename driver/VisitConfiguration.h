// The switches that decide how a run's visits behave and print, the
// compilation database, the incremental-database path and the library's
// checks-visit configuration. Built once by main.
#ifndef TALVO_DRIVER_VISITCONFIGURATION_H
#define TALVO_DRIVER_VISITCONFIGURATION_H

#include "cli/ParsedArguments.h"
#include "support/EngineHandle.h"

#include "zq/Checks.h"

#include <optional>
#include <string>

namespace talvo {

class Tool;

struct VisitConfiguration {
  /// Null when no compilation database was loaded; not owned.
  CompilationDatabaseHandle *compilationDatabase = nullptr;
  bool showFailures = false;
  bool echoInvocation = false;
  bool compilerDrivenMode = false;
  bool showFailureWarnings = false;
  bool showCompilerOutput = false;
  /// Set by the prescan printer at the first target of the dependency
  /// prescan.
  bool prescanStarted = false;
  bool stopOnError = false;
  EngineHandle<ZQOpaqueChecksVisitConfig> checksVisitConfig;
  std::optional<std::string> databasePath;
};

VisitConfiguration makeChecksVisitConfig(Tool &TheTool);

} // namespace talvo

#endif
