/*
 * Prints the FAILURES block in one of two forms. The short form counts failed files and lists the
 * failed compiles of each run; the detailed form prints the collected analysis errors and the
 * compilers' own output. ShowFailures and the failure counts decide between them, and with neither
 * counts nor texts nothing is printed, not even the title.
 */
#include "driver/FailureSummary.h"

#include "compilers/CompilerRunResult.h"
#include "compilers/TargetCompiler.h"
#include "support/ColoredStream.h"
#include "support/PluralizeAdapter.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

StringRef getRunName(const CompilerRunResult &Run) {
  // The label is optional; a run without one is named after its compiler, so Run.compiler must be
  // set in that case.
  return Run.label ? StringRef(*Run.label) : StringRef(Run.compiler->displayName);
}

void printTitle(raw_ostream &OS, bool Short) {
  OS << "\n";
  OS.changeColor(raw_ostream::BLUE, /*Bold=*/true) << "FAILURES";
  OS.resetColor();
  OS << (Short ? "\n\n" : "\n");
}

/// The heading, a line of as many dashes as it has bytes, then Text one
/// level deeper.
void printDetail(raw_colored_ostream &OS, StringRef Heading, StringRef Text) {
  OS << formatv("\n{0}\n{1}\n", Heading, std::string(Heading.size(), '-'));
  ++OS.level;
  OS << Text;
  --OS.level;
}

/// Each failed compile of the run: its files and why it failed.
void printFailedCompiles(raw_ostream &OS, const CompilerRunResult &Run) {
  for (const CompilerRunResult::Failure &Failure : Run.failedCompiles) {
    OS.indent(4) << Failure.files;
    if (!Failure.reason.empty())
      OS << ": " << Failure.reason;
    OS << "\n";
  }
}

} // namespace

void printFailureSummary(raw_ostream &OS, std::string &AnalysisErrors,
                         ArrayRef<const CompilerRunResult *> Runs,
                         bool ShowFailures, ColorMode Colors,
                         uint64_t FailedFiles) {
  bool RunFailed = any_of(Runs, [](const CompilerRunResult *Run) {
    return Run->failures != 0;
  });
  // The short form needs something to count. If ShowFailures is off but both counts are zero,
  // control falls through to the texts, as they are then the only explanation left.
  if (!ShowFailures && (FailedFiles != 0 || RunFailed)) {
    printTitle(OS, /*Short=*/true);
    if (FailedFiles != 0)
      OS.indent(2) << formatv("Analysis failed for {0} {1}\n", FailedFiles,
                              zq::PluralizeAdapter("file", FailedFiles));
    for (const CompilerRunResult *Run : Runs)
      if (Run->failures != 0) {
        OS.indent(2) << formatv("{0} execution failed for {1} {2}\n",
                                getRunName(*Run), Run->failures,
                                zq::PluralizeAdapter("file", Run->failures));
        printFailedCompiles(OS, *Run);
      }
    return;
  }
  bool HasOutput = any_of(Runs, [](const CompilerRunResult *Run) {
    return !Run->output.empty();
  });
  if (AnalysisErrors.empty() && !HasOutput)
    return;
  printTitle(OS, /*Short=*/false);
  raw_colored_ostream Detail(OS, Colors, /*Width=*/2, /*Level=*/0);
  if (!AnalysisErrors.empty()) {
    printDetail(Detail, "Analysis errors:", AnalysisErrors);
    // Cleared so that the caller does not hold text already shown. The short form returns earlier
    // and leaves the string untouched.
    AnalysisErrors.clear();
  }
  for (const CompilerRunResult *Run : Runs)
    if (!Run->output.empty())
      printDetail(Detail,
                  formatv("{0} ({1}) errors:", getRunName(*Run),
                          Run->compiler->path)
                      .str(),
                  Run->output);
}

} // namespace talvo
