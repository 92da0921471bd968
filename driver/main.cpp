// talvo: entry point.
#include "cli/StartUp.h"
#include "support/NamedTimer.h"

#include "llvm/Support/InitLLVM.h"
#include "llvm/Support/Signals.h"

int main(int argc, char **argv) {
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
  talvo::Tool &TheTool = *std::get<std::unique_ptr<talvo::Tool>>(Started);
  talvo::getGlobalTimer().addSample("Tool created");
  // The analysis subcommands and the formatter are not built yet: the run
  // ends once the command line is parsed.
  talvo::getGlobalTimer().addSample("Tool run finish");
  if (std::optional<std::string> Report =
          TheTool.arguments.getMemorySampleReportPath())
    talvo::writeMemorySampleReport(*Report, TheTool.err);
  std::get<std::unique_ptr<talvo::Tool>>(Started).reset();
  return 0;
}
