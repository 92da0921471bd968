// The progress lines of a visit: one line per invocation ("[i/n] files ...
// outcome"), per function and per dependency (ProgressPrinter), and the
// lines of the library's dependency prescan (PrescanPrinter).
#ifndef TALVO_DRIVER_VISITORS_PROGRESSPRINTERS_H
#define TALVO_DRIVER_VISITORS_PROGRESSPRINTERS_H

#include "visitors/InvocationFilters.h"
#include "visitors/ProgressTrackerVisitor.h"

namespace talvo {

class Tool;
struct OutputStreams;
struct VisitConfiguration;

/// Writes the text of a cache status in bold colour, with its line end.
void printCacheStatus(llvm::raw_ostream &OS, ModuleCacheStatus Status);

/// Writes Text in bold Color (colour only when OS writes colours).
void printColored(llvm::raw_ostream &OS, llvm::raw_ostream::Colors Color,
                  llvm::StringRef Text);

// Prints on top of the state the base class tracks, such as moduleState and cacheStatus. The
// stream, the repetition map and the configuration are kept as plain pointers, so they must
// outlive the printer.
class ProgressPrinter : public ProgressTrackerVisitor {
public:
  ProgressPrinter(llvm::raw_ostream &Stream, uint32_t Flags,
                  const InvocationRepetitions &Repetitions,
                  VisitConfiguration &Configuration)
      : ProgressTrackerVisitor(VisitorKind::ProgressPrinter), stream(&Stream),
        flags(Flags), repetitions(&Repetitions),
        visitConfiguration(&Configuration) {
    // printInternalModules needs doneFiles to tell unreachable modules from missing ones, and
    // printInvocationLine needs invocationHash to find repetitions; both kinds of tracking are
    // therefore requested here.
    tracksDoneFiles = true;
    tracksInvocationHash = true;
  }

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult beginFileAnalysis() override;
  VisitResult exitInvocation() override;
  VisitResult enterDependency(ZQOpaqueInvocation *&I) override;
  VisitResult exitDependency(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;
  VisitResult beginVisitation() override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "ShowProgress";
  }

private:
  // True only if all of Bits are set, so a combined argument means "and": with ProgressFiles
  // alone, has(ProgressFiles | ProgressFunctions) is false.
  bool has(uint32_t Bits) const { return (flags & Bits) == Bits; }
  bool isNested() const;
  void indentWhenNested();
  void printHeader();
  void printInvocationLine();
  void printPartialAnalysis();
  void printMissingExternal(llvm::ArrayRef<std::string> Names);
  void printInternalModules(llvm::ArrayRef<std::string> Names,
                            llvm::ArrayRef<std::string> Providers);
  void printTimingShares();

  llvm::raw_ostream *stream;
  uint32_t flags;
  // Copied from prescanStarted by printHeader and not changed afterwards, so the indentation stays
  // the same for the whole visit.
  bool nestedLayout = false;
  bool providesModules = false;
  uint64_t invocationNumber = 0;
  // Set by the first function of an invocation, even when function lines are not shown; readers
  // must therefore test the flags as well.
  bool functionsListed = false;
  // Maps an invocation hash to its number of extra occurrences; its size is the total in "[i/n]".
  const InvocationRepetitions *repetitions;
  VisitConfiguration *visitConfiguration;
  // Keeps printHeader to a single run, whichever callback arrives first.
  bool headerDone = false;
};

// Besides printing, it sets prescanStarted in the shared configuration, on which the layout of
// ProgressPrinter depends.
class PrescanPrinter : public ProgressTrackerVisitor {
public:
  // Independent bits, combined by addPrescanPrinter. ShowAll has an effect only together with
  // ShowParsing, where it adds the count of target files to the summary.
  enum DisplayBits : uint8_t {
    ShowParsing = 0x1,
    ShowFiles = 0x2,
    ShowAll = 0x4
  };

  PrescanPrinter(OutputStreams &Streams, uint8_t DisplayBits,
                 bool NoInputFilters, bool Testable,
                 VisitConfiguration &Configuration)
      : ProgressTrackerVisitor(VisitorKind::PrescanPrinter), streams(&Streams),
        displayBits(DisplayBits), noInputFilters(NoInputFilters),
        testable(Testable), visitConfiguration(&Configuration) {}

  VisitResult enterPrescan(int Count) override;
  VisitResult exitPrescan(int Count,
                          EngineHandle<ZQOpaqueMessageList> &Messages) override;
  // Targets are counted when they begin, so their end needs no work.
  VisitResult endPrescanTarget() override { return VisitResult::Continue; }
  VisitResult beginPrescanTarget() override;
  VisitResult enterFileParse(const char *Path) override;
  VisitResult exitFileParse(PrescanParseResult Result) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "PrescanPrinter";
  }

private:
  llvm::raw_ostream &log();
  void printGraphStep(bool Started);
  void printPrescanSummary(uint32_t Targets, uint32_t Dependencies,
                           std::chrono::nanoseconds Elapsed);

  OutputStreams *streams;
  uint8_t displayBits;
  bool noInputFilters;
  bool testable;
  // Shared with ProgressPrinter and written by beginPrescanTarget; not owned.
  VisitConfiguration *visitConfiguration;
  // Raised by beginPrescanTarget; exitPrescan subtracts it from the total to get the dependencies.
  uint32_t targetFiles = 0;
  uint32_t parsedFiles = 0;
  uint32_t targetsAndDependencies = 0;
  // Started in enterPrescan and stopped in exitPrescan, which passes the duration to the summary.
  TimeSpan prescanTime;
};

/// Visitor beside a ProgressPrinter when the flags ask for progress lines.
VisitorPtr addProgressPrinter(VisitorPtr Visitor, Tool &TheTool,
                              OutputStreams &Streams,
                              VisitConfiguration &Configuration);

/// Visitor beside a PrescanPrinter when the flags ask for prescan lines.
VisitorPtr addPrescanPrinter(VisitorPtr Visitor, Tool &TheTool,
                             OutputStreams &Streams,
                             VisitConfiguration &Configuration);

} // namespace talvo

#endif
