/*
 * Translates the parsed command line into the VisitConfiguration that a run's visitors consult:
 * single bits of the flag word become booleans, while the modes, the database handle and the path
 * come straight from the arguments.
 */
#include "driver/VisitConfiguration.h"

#include "cli/Tool.h"
#include "support/ArgumentFlag.h"

namespace talvo {

VisitConfiguration makeChecksVisitConfig(Tool &TheTool) {
  ParsedArguments &Arguments = TheTool.arguments;
  uint32_t Flags = Arguments.getFlags();
  auto Has = [Flags](uint32_t Bit) { return (Flags & Bit) != 0; };
  VisitConfiguration Config;
  Config.checksVisitConfig = EngineHandle<ZQOpaqueChecksVisitConfig>(
      libzq_ChecksVisitConfig_create(), libzq_ChecksVisitConfig_dispose);
  Config.compilationDatabase = Arguments.getCompilationDatabase();
  Config.showFailures = Has(ArgumentFlag::ShowFailures);
  Config.echoInvocation = Has(ArgumentFlag::Details);
  Config.compilerDrivenMode = Arguments.hasCompilerDrivenMode();
  // Warnings depend on failures being shown: with the Warnings bit set and ShowFailures clear,
  // this stays false.
  Config.showFailureWarnings =
      Config.showFailures && Has(ArgumentFlag::Warnings);
  Config.showCompilerOutput = Has(ArgumentFlag::ShowCompilerOutput);
  Config.stopOnError = Arguments.hasStopOnError();
  Config.databasePath = Arguments.getDatabasePath();
  return Config;
}

} // namespace talvo
