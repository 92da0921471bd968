// talvo: entry point.
#include "cli/StartUp.h"

#include "llvm/Support/InitLLVM.h"

int main(int argc, char **argv) {
  // First of all, so that a write to a closed pipe ends the process with
  // status 74 and a crash prints a stack trace, whatever runs next.
  llvm::InitLLVM X(argc, argv, /*InstallPipeSignalExitHandler=*/true);

  std::variant<std::unique_ptr<talvo::Tool>, int> Started =
      talvo::createTool(argc, argv);
  if (int *Status = std::get_if<int>(&Started))
    return *Status;
  // The analysis subcommands and the formatter are not built yet: the run
  // ends once the command line is parsed.
  std::get<std::unique_ptr<talvo::Tool>>(Started).reset();
  return 0;
}
