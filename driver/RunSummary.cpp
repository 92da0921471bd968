/*
 * Formats the closing lines of a run from its counters, its analysis time and, when timing is on,
 * a named timer and the process's peak memory. printRunSummary writes the text piece by piece to
 * one stream and uses the small printers here for the share and memory figures. The analysis time
 * must already be in the statistics when it is called.
 */
#include "driver/RunSummary.h"

#include "cli/Tool.h"
#include "driver/VisitConfiguration.h"
#include "results/TalvoExecutionStats.h"
#include "support/Duration.h"
#include "support/NamedTimer.h"
#include "support/NumberPluralizeAdapter.h"
#include "support/PluralizeAdapter.h"
#include "support/ProcessMemory.h"

#include "llvm/Support/Format.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

std::chrono::nanoseconds getTimerTime(StringRef Name) {
  double Seconds = getNamedTimer(Name).accumulated[0][0];
  // Seconds become whole nanoseconds and the cast drops any fraction: 0.25 s gives 250000000.
  return std::chrono::nanoseconds(static_cast<int64_t>(Seconds * 1e9));
}

void printShare(raw_ostream &OS, std::chrono::nanoseconds Part,
                std::chrono::nanoseconds Whole) {
  // A zero Whole is caught before getPercentage, so a run with no measured time prints 0.0 for
  // both shares.
  double Share = Whole.count() == 0 ? 0.0 : getPercentage(Part, Whole);
  OS << format("%.1f", Share);
}

void printMemorySize(raw_ostream &OS, double Bytes) {
  static const char *const Prefixes[] = {"", "Ki", "Mi", "Gi", "Ti"};
  size_t Prefix = 0;
  // The comparison is strict, so exactly 1024 of a unit is not scaled further. 3145728 goes to
  // 3072, then to 3, and prints as "3.0000 MiB". The second condition keeps the index inside the
  // table: beyond Ti the number just grows.
  while (Bytes > 1024 && Prefix + 1 < std::size(Prefixes)) {
    Bytes /= 1024;
    ++Prefix;
  }
  OS << formatv("{0:f4} {1}B", Bytes, Prefixes[Prefix]);
}

void printRunSummary(raw_ostream &OS, const VisitConfiguration &Configuration,
                     const TalvoExecutionStats &Stats, bool Testable) {
  uint32_t Analyzed = Stats.countAnalyzedFiles();
  if (Configuration.databasePath) {
    uint64_t Reused = Stats.cachedModules;
    // Widened before the addition so that the sum cannot wrap at 32 bits. With 5 analyzed files, 2
    // dependency generations and 3 reused modules, 7 were processed and 4 count as analyzed from
    // scratch.
    uint64_t Processed = uint64_t(Analyzed) + Stats.dependencyGenerations;
    // More reused than processed cannot happen with a consistent library;
    // never wrap around.
    uint64_t Scratch = Processed > Reused ? Processed - Reused : 0;
    OS << formatv("{0} reused from cache, {1} analyzed from scratch\n",
                  NumberPluralizeAdapter(Reused, "file analysis",
                                         StringRef("file analyses")),
                  NumberPluralizeAdapter(Scratch, "file analysis",
                                         StringRef("file analyses")));
  }
  // Files whose modules are missing are not analysed: the remark goes with
  // the non-analysed files, so that each file is counted once.
  std::string Remark;
  if (uint32_t Missing = Stats.invocationsWithMissingModules)
    Remark = formatv(" ({0} with missing modules)", Missing).str();
  uint64_t Functions =
      uint64_t(Stats.compiledFunctions) + Stats.uncompiledFunctions;
  uint64_t Loops = uint64_t(Stats.fullySupportedLoops) + Stats.otherLoops;
  uint32_t Failed = Stats.countFailedFiles();
  // The arguments are numbered, not taken in order: {2}, the remark, is printed last, right after
  // the non-analyzed files. It is empty when no modules are missing.
  OS << formatv("{0} target {1}, {3} {4}, {5} {6}, {7} {8} successfully "
                "analyzed ({9} {10}) and {11} non-analyzed {12}{2}",
                Analyzed, zq::PluralizeAdapter("file", Analyzed), Remark,
                Functions, zq::PluralizeAdapter("function", Functions), Loops,
                zq::PluralizeAdapter("loop", Loops), Stats.linesOfCode,
                zq::PluralizeAdapter("SLOC", Stats.linesOfCode),
                Stats.checkCount,
                zq::PluralizeAdapter("checker", Stats.checkCount), Failed,
                zq::PluralizeAdapter("file", Failed));
  std::chrono::nanoseconds AnalysisTime(Stats.executionInfo.AnalysisTime);
  OS << " in ";
  printDuration(AnalysisTime, OS, Testable);
  if (isTimingEnabled()) {
    std::chrono::nanoseconds Frontend = getTimerTime("FrontendActionTimer");
    OS << " (Frontend: ";
    printShare(OS, Frontend, AnalysisTime);
    OS << "%, Talvo: ";
    // The remainder of the analysis time, so the two shares complement each other: 2 s of frontend
    // in 8 s gives 25.0 and 75.0.
    printShare(OS, AnalysisTime - Frontend, AnalysisTime);
    OS << "%) with a memory peak of ";
    // The process's own peak, libraries and mapped files included; the
    // heap figures of the timer samples see only a part of it.
    printMemorySize(OS, static_cast<double>(getPeakResidentBytes()));
  }
  OS << "\n";
}

} // namespace talvo
