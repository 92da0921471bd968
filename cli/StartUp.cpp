#include "cli/StartUp.h"

#include "cli/CommandLineParser.h"
#include "cli/CrashMessage.h"
#include "cli/CompletionScripts.h"
#include "cli/Pager.h"
#include "cli/UserSettings.h"
#include "support/ColoredStream.h"

using namespace llvm;

namespace talvo {

std::variant<std::unique_ptr<Tool>, int> createTool(int Argc,
                                                    const char *const *Argv) {
  startPager();
  installCrashCallbacks();
  raw_ostream &Out = outs();
  raw_ostream &Err = errs();
  // What went to standard output goes out before any error, so that a log
  // of both (`> log 2>&1`) reads in the order the run wrote it.
  errs().tie(&outs());
  // Colour only what reaches a terminal that shows colours.
  Out.enable_colors(Out.has_colors());
  applyRequestedColorMode(Argc, Argv, Err);
  StringRef Argv0 = Argc > 0 && Argv[0] ? Argv[0] : "talvo";
  ensureInstallationId(Argv0, Err);

  std::variant<ParsedArguments, int> Parsed =
      parseCommandLine(Argc, Argv, Out, Err);
  if (int *Status = std::get_if<int>(&Parsed))
    return *Status;

  ParsedArguments &Arguments = std::get<ParsedArguments>(Parsed);
  // `rewrite -o -` keeps standard output for the rewritten code: the run's
  // own output goes to standard error.
  raw_ostream &RunOut = Arguments.writesCodeToStandardOutput() ? Err : Out;
  auto TheTool = std::make_unique<Tool>(Argc, Argv, RunOut, Err,
                                        std::move(Arguments));
  if (TheTool->arguments.getSubcommand() == Subcommand::Format)
    return TheTool;

  // The tip is shown, and recorded as shown, only where a person reads it:
  // text output on a terminal. JSON, CSV and SARIF stay valid.
  if (TheTool->arguments.getOutputFormat() != OutputFormat::Text ||
      !outputReachesTerminal())
    return TheTool;
  int64_t PreviousVersion = updateSettingsVersion();
  if (PreviousVersion == 0 || PreviousVersion == 1) {
    raw_colored_ostream Tip(TheTool->out, TheTool->arguments.getColorMode());
    printCompletionTip(Tip, Argv0);
  }
  return TheTool;
}

} // namespace talvo
