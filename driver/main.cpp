// talvo: entry point.
#include "cli/StartUp.h"
#include "format/FormatCommand.h"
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
  int Status = 0;
  if (TheTool.arguments.getSubcommand() == talvo::Subcommand::Format) {
    llvm::SmallVector<std::string, 16> Words =
        TheTool.arguments.getFormatArguments();
    llvm::SmallVector<const char *, 16> Args{TheTool.argv0};
    for (const std::string &Word : Words)
      Args.push_back(Word.c_str());
    Status = talvo::format::formatCommandMain(
        Args, TheTool.arguments.getColorMode());
  }
  // The analysis subcommands are not built yet: their run ends once the
  // command line is parsed.
  talvo::getGlobalTimer().addSample("Tool run finish");
  if (std::optional<std::string> Report =
          TheTool.arguments.getMemorySampleReportPath())
    talvo::writeMemorySampleReport(*Report, TheTool.err);
  std::get<std::unique_ptr<talvo::Tool>>(Started).reset();
  return Status;
}
