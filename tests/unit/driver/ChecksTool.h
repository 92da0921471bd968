#ifndef TALVO_TESTS_UNIT_DRIVER_CHECKSTOOL_H
#define TALVO_TESTS_UNIT_DRIVER_CHECKSTOOL_H

#include "cli/OptionTable.h"
#include "cli/Tool.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdlib>
#include <memory>

namespace talvo {

/// A Tool for `talvo checks <ToolWords> -- gfortran -c a.f90` whose output
/// goes nowhere; \p Argv is that whole command line and outlives the tool.
inline std::unique_ptr<Tool> makeChecksTool(llvm::ArrayRef<const char *> ToolWords,
                                            llvm::ArrayRef<const char *> Argv) {
  setenv("TALVO_METRICS_OPTOUT", "1", 1);
  static const char *const Compiler[] = {"gfortran", "-c", "a.f90"};
  ArgumentVector Vector;
  Vector.ToolWords.assign(ToolWords.begin(), ToolWords.end());
  Vector.RawCompilerWords = Compiler;
  unsigned MissingIndex = 0, MissingCount = 0;
  llvm::opt::InputArgList Args = getOptionTable().ParseArgs(
      ToolWords, MissingIndex, MissingCount,
      llvm::opt::Visibility(getVisibilityMask(Subcommand::Checks)));
  return std::make_unique<Tool>(
      int(Argv.size()), Argv.data(), llvm::nulls(), llvm::nulls(),
      ParsedArguments(std::make_unique<ParsedArgumentsData>(
          Subcommand::Checks, "talvo", std::move(Vector), std::move(Args))));
}

} // namespace talvo

#endif
