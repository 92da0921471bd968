// talvo: entry point.
#include "cli/StartUp.h"
#include "compilers/TargetCompilerCache.h"
#include "driver/ActionFactory.h"
#include "driver/VisitConfiguration.h"
#include "format/command/FormatCommand.h"
#include "support/NamedTimer.h"
#include "support/OutputStreams.h"
#include "support/StandardStreams.h"

#include "llvm/Support/InitLLVM.h"
#include "llvm/Support/Signals.h"

namespace {

/// Subcommands whose analysis is not built yet end after the run header.
bool hasAnalysis(talvo::Subcommand Command) {
  return Command == talvo::Subcommand::Checks ||
         Command == talvo::Subcommand::Report ||
         Command == talvo::Subcommand::Screening ||
         Command == talvo::Subcommand::TechnicalDebt ||
         Command == talvo::Subcommand::Roi ||
         Command == talvo::Subcommand::Rewrite ||
         Command == talvo::Subcommand::Diagnose ||
         Command == talvo::Subcommand::Dev;
}

/// The status of a run that ended with \p Status once its output is
/// checked: a report that did not reach the standard output fails the run.
int finalStatus(int Status, talvo::Tool &TheTool,
                const talvo::StandardStreamState &Standard) {
  std::error_code EC = talvo::takeStandardOutputError(llvm::outs(), Standard);
  if (!EC)
    return Status;
  talvo::beginErrorLine(TheTool.err, TheTool.argv0 ? TheTool.argv0 : "talvo")
      << "cannot write the output: " << EC.message() << "\n";
  TheTool.err.flush();
  return Status ? Status : 1;
}

int runAnalysis(talvo::Tool &TheTool) {
  std::unique_ptr<talvo::OutputStreams> Streams =
      talvo::makeOutputStreams(TheTool);
  talvo::VisitConfiguration Configuration =
      talvo::makeChecksVisitConfig(TheTool);
  talvo::TargetCompilerCache Compilers;
  talvo::getGlobalTimer().addSample("CompilerDB created");
  std::unique_ptr<talvo::VisitAction> Action =
      talvo::createAction(TheTool, *Streams, Configuration, Compilers);
  if (!Action)
    return 1;
  talvo::getGlobalTimer().addSample("Tool action created");
  bool Succeeded = talvo::runAction(*Action) && !Streams->errorReported;
  talvo::getGlobalTimer().addSample("Tool run finish");
  if (std::optional<std::string> Report =
          TheTool.arguments.getMemorySampleReportPath())
    talvo::writeMemorySampleReport(*Report, TheTool.err);
  Action->leaveResultsToExit();
  Action->leaveModuleConfigsToExit();
  Action->lineCounts.leaveCountsToExit();
  Action.reset();
  return Succeeded ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  // Before anything opens a file: no file may take the place of a closed
  // standard stream.
  talvo::StandardStreamState Standard = talvo::reserveStandardStreams();
  // First of all, so that a write to a closed pipe ends the process with
  // status 74 and a crash prints a stack trace, whatever runs next.
  llvm::InitLLVM X(argc, argv, /*InstallPipeSignalExitHandler=*/true);
  // Signal handlers installed before main (crash callbacks registered by
  // static initialisers) leave SIGPIPE out; install them again now that the
  // pipe handler is known.
  llvm::sys::unregisterHandlers();
  llvm::sys::SetOneShotPipeSignalFunction(
      llvm::sys::DefaultOneShotPipeSignalHandler);

  talvo::getGlobalTimer().addSample("main");

  std::variant<std::unique_ptr<talvo::Tool>, int> Started =
      talvo::createTool(argc, argv);
  if (int *Status = std::get_if<int>(&Started))
    return *Status;
  std::unique_ptr<talvo::Tool> TheTool =
      std::move(std::get<std::unique_ptr<talvo::Tool>>(Started));
  talvo::getGlobalTimer().addSample("Tool created");

  talvo::Subcommand Command = TheTool->arguments.getSubcommand();
  if (hasAnalysis(Command))
    return finalStatus(runAnalysis(*TheTool), *TheTool, Standard);

  int Status = 0;
  if (Command == talvo::Subcommand::Format) {
    llvm::SmallVector<std::string, 16> Words =
        TheTool->arguments.getFormatArguments();
    llvm::SmallVector<const char *, 16> Args{TheTool->argv0};
    for (const std::string &Word : Words)
      Args.push_back(Word.c_str());
    Status = talvo::format::formatCommandMain(
        Args, TheTool->arguments.getColorMode());
  }
  // The other analyses are not built yet: their run ends once the command
  // line is parsed.
  talvo::getGlobalTimer().addSample("Tool run finish");
  if (std::optional<std::string> Report =
          TheTool->arguments.getMemorySampleReportPath())
    talvo::writeMemorySampleReport(*Report, TheTool->err);
  return finalStatus(Status, *TheTool, Standard);
}
