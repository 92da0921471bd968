/*
 * Writes the console progress of a visit in two phases that meet in a shared VisitConfiguration.
 * During the prescan, PrescanPrinter reports files being parsed and sets prescanStarted at the
 * first target; later, ProgressPrinter reads that flag once, at its first invocation or
 * dependency, to choose its layout. ProgressPrinter works in halves: an enter or begin callback
 * leaves a line open with " ...", and the matching exit or result callback finishes it with an
 * outcome. The two factory functions at the end decide from the argument flags whether either
 * printer joins the existing visitor.
 */
#include "driver/visitors/ProgressPrinters.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "driver/RunSummary.h"
#include "driver/VisitConfiguration.h"
#include "support/ArgumentFlag.h"
#include "support/DecimalDigits.h"
#include "support/DisplayNames.h"
#include "support/EngineMessage.h"
#include "support/ModuleErrorInfo.h"
#include "support/NamedTimer.h"
#include "support/NumberPluralizeAdapter.h"
#include "support/OutputStreams.h"
#include "support/PluralizeAdapter.h"
#include "support/VariableNames.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Format.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

struct CacheStatusText {
  const char *text;
  raw_ostream::Colors color;
};

// Indexed by the numeric value of ModuleCacheStatus, so the order of entries must follow the
// values of that enum. Each text starts with a space and ends with a newline because it completes
// a line left open after "...".
constexpr CacheStatusText CacheStatusTexts[] = {
    {" Done\n", raw_ostream::GREEN},
    {" Cached\n", raw_ostream::YELLOW},
    {" Done: new\n", raw_ostream::GREEN},
    {" Done: compiler flags changed\n", raw_ostream::GREEN},
    {" Done: input file changed\n", raw_ostream::GREEN},
    {" Done: included file changed\n", raw_ostream::GREEN},
    {" Done: module dependency changed\n", raw_ostream::GREEN},
    {" Internal database error\n", raw_ostream::RED},
};

// Pads Value to the width of Total so that the counters line up: with a Total of 120, the value 7
// is written as two spaces and "7".
void writePadded(raw_ostream &OS, uint64_t Value, uint64_t Total) {
  OS << right_justify(std::to_string(Value),
                      countDecimalDigits(static_cast<uint32_t>(Total)));
}

std::string joinMentions(ArrayRef<std::pair<std::string, std::string>> Pairs) {
  std::string Text;
  // The separator yields an empty string on first use and ", " afterwards, so no trailing comma
  // has to be removed.
  ListSeparator Separator(", ");
  for (const auto &[Name, Provider] : Pairs)
    Text +=
        (StringRef(Separator) + formatVariableMention(Name, Provider)).str();
  return Text;
}

} // namespace

void printColored(raw_ostream &OS, raw_ostream::Colors Color, StringRef Text) {
  OS.changeColor(Color, /*Bold=*/true) << Text;
  OS.resetColor();
}

void printCacheStatus(raw_ostream &OS, ModuleCacheStatus Status) {
  // The status may be cast from a plain integer of the library. As size_t, a negative value
  // becomes very large, so the one comparison below catches values out of range at both ends.
  auto Index = static_cast<size_t>(Status);
  if (Index >= std::size(CacheStatusTexts)) {
    // Not a status the library gives; say no more than that it is done.
    printColored(OS, raw_ostream::GREEN, " Done\n");
    return;
  }
  printColored(OS, CacheStatusTexts[Index].color, CacheStatusTexts[Index].text);
}

// --- ProgressPrinter

bool ProgressPrinter::isNested() const {
  // Nesting needs both a prescan that had started when the header was due and the module parsing
  // flag. Before printHeader has run, nestedLayout is still false.
  return nestedLayout && has(ProgressModuleParsing);
}

void ProgressPrinter::indentWhenNested() {
  if (isNested())
    stream->indent(2);
}

// Runs once, from whichever of enterInvocation or enterDependency comes first. prescanStarted is
// read here and not in the constructor, because PrescanPrinter sets it during the visit.
void ProgressPrinter::printHeader() {
  headerDone = true;
  nestedLayout = visitConfiguration->prescanStarted;
  if (!repetitions->empty() && isNested())
    *stream << "Analyzing inputs and building required dependencies...\n";
}

void ProgressPrinter::printInvocationLine() {
  // The total is the number of distinct entries in the repetition map, not the number of
  // invocations including repeats.
  uint64_t Total = repetitions->size();
  indentWhenNested();
  *stream << "[";
  writePadded(*stream, invocationNumber, Total);
  *stream << "/" << Total << "] " << fileList();
  // The map holds the extra occurrences beyond the first, hence the added one: a stored 2 prints
  // "(3 entries)", and a stored 0 prints nothing.
  auto It = repetitions->find(invocationHash);
  if (It != repetitions->end() && It->second > 0)
    *stream << " (" << (It->second + 1) << " entries)";
}

void ProgressPrinter::printPartialAnalysis() {
  std::string Text = " Done: partial analysis due to ";
  // Brackets are added from two checks upward: one check gives "due to A", two give "due to [A,
  // B]".
  bool Bracketed = errorCheckIds.size() >= 2;
  if (Bracketed)
    Text += "[";
  ListSeparator Separator(", ");
  for (ZQCheckID Id : errorCheckIds)
    Text += (StringRef(Separator) + getCheckTextId(Id)).str();
  if (Bracketed)
    Text += "]";
  // Set by enterInvocation when the library reports that this invocation provides a module; the
  // suffix tells that the partial analysis also costs that module.
  if (providesModules)
    Text += " prevents module generation";
  Text += "\n";
  printColored(*stream, raw_ostream::GREEN, Text);
}

// Builds the whole line before printing, so that one colour change covers it. Used both for an
// invocation and for a dependency.
void ProgressPrinter::printMissingExternal(ArrayRef<std::string> Names) {
  std::string Text = formatv(" Not analyzed: missing external {0}",
                             zq::PluralizeAdapter("module", Names.size()))
                         .str();
  for (const std::string &Name : Names)
    Text += formatv(" `{0}`", Name).str();
  Text += "\n";
  printColored(*stream, raw_ostream::YELLOW, Text);
}

void ProgressPrinter::printInternalModules(ArrayRef<std::string> Names,
                                           ArrayRef<std::string> Providers) {
  // Without names there is nothing to group, so a general line is written and the method ends.
  if (Names.empty()) {
    printColored(*stream, raw_ostream::MAGENTA,
                 " Not analyzed: missing internal modules\n");
    return;
  }
  SmallVector<std::pair<std::string, std::string>, 4> Missing, Unreachable;
  for (size_t I = 0; I < Names.size(); ++I) {
    // Providers runs parallel to Names but may be shorter; a name without a counterpart gets an
    // empty provider.
    std::string Provider = I < Providers.size() ? Providers[I] : "";
    // A module whose provider file is among the done files counts as unreachable, since its source
    // was already handled; otherwise it is missing. Both groups can occur in one line, joined by
    // ", and ".
    auto &Group = doneFiles.count(Provider) ? Unreachable : Missing;
    Group.emplace_back(Names[I], Provider);
  }
  std::string Text = " Not analyzed: ";
  if (!Missing.empty())
    Text += formatv("missing internal {0}",
                    zq::PluralizeAdapter("module", Names.size()))
                .str() +
            joinMentions(Missing);
  if (!Unreachable.empty())
    Text +=
        formatv("{0}unreachable internal {1}", Missing.empty() ? "" : ", and ",
                zq::PluralizeAdapter("module", Names.size()))
            .str() +
        joinMentions(Unreachable);
  Text += "\n";
  printColored(*stream, raw_ostream::MAGENTA, Text);
}

void ProgressPrinter::printTimingShares() {
  // The timers are read only for a finished module; the other states get a short remark in place
  // of figures.
  if (moduleState != ModuleState::Finished) {
    *stream << " (no timing)";
    return;
  }
  std::chrono::nanoseconds Frontend = getTimerTime("FrontendActionTimer");
  std::chrono::nanoseconds Visit = getTimerTime("ModuleVisitTimer");
  // The shares refer to the sum of these two timers, not to wall time: 300 ms of frontend and 100
  // ms of visit are reported against 400 ms.
  std::chrono::nanoseconds Total = Frontend + Visit;
  *stream << " (";
  printDuration(Total, *stream, has(Testable));
  *stream << ", Frontend: ";
  printShare(*stream, Frontend, Total);
  *stream << "%, Visit: ";
  printShare(*stream, Visit, Total);
  *stream << "%) ";
}

VisitResult ProgressPrinter::beginVisitation() {
  // Sets the progress block apart from earlier output, unless there are no invocations to list.
  if (!repetitions->empty())
    *stream << "\n";
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::enterInvocation(ZQOpaqueInvocation *&I) {
  // The base class runs first so that the state it tracks is current before anything is printed.
  ProgressTrackerVisitor::enterInvocation(I);
  if (!headerDone)
    printHeader();
  // Per-invocation state starts afresh here; otherwise exitInvocation would repeat the invocation
  // line because of functions listed for an earlier one.
  functionsListed = false;
  int Provides = libzq_Invocation_providesAnyModule(I);
  // The library answers with an integer; 0 and -1 both count as providing no module.
  providesModules = Provides != 0 && Provides != -1;
  // Raised before beginFileAnalysis prints it, so the first line shows 1.
  ++invocationNumber;
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::beginFileAnalysis() {
  ProgressTrackerVisitor::beginFileAnalysis();
  printInvocationLine();
  *stream << " ...";
  // The line has no newline yet, so it is flushed explicitly to be visible while the analysis
  // runs.
  stream->flush();
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  // Both flags are needed, since has() tests for all of the given bits.
  if (has(ProgressFiles | ProgressFunctions)) {
    // The first function ends the open "[i/n] files ..." line; later functions already start on a
    // line of their own.
    if (!functionsListed)
      *stream << "\n";
    indentWhenNested();
    // The identifier handle is paired with its dispose function, so it must stay alive until its
    // text has been written.
    EngineHandle<ZQOpaqueIdentifer> Name(libzq_Function_getName(F.get()),
                                         libzq_Identifier_dispose);
    *stream << " - " << getIdentifierName(Name.get(), "<unknown>") << "\n";
    stream->flush();
  }
  functionsListed = true;
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::exitInvocation() {
  // Timing comes before the outcome because the outcome text ends the line.
  if (isTimingEnabled())
    printTimingShares();
  switch (moduleState) {
  case ModuleState::Finished:
    // The function lines have closed the original invocation line, so it is written again to give
    // the cache status something to complete.
    if (has(ProgressFiles | ProgressFunctions) && functionsListed) {
      printInvocationLine();
      *stream << " ...";
    }
    if (cacheStatus)
      printCacheStatus(*stream, *cacheStatus);
    break;
  case ModuleState::PartialAnalysis:
    printPartialAnalysis();
    break;
  case ModuleState::MissingExternalModules:
    printMissingExternal(problemModules);
    break;
  case ModuleState::InternalModules:
    printInternalModules(problemModules, problemModuleProviders);
    break;
  case ModuleState::InternalDatabaseError:
    printColored(*stream, raw_ostream::RED, " Internal database error\n");
    break;
  case ModuleState::CompilationFailures:
    printColored(*stream, raw_ostream::RED, " Error: compilation failures\n");
    break;
  // Neither state is an outcome, so nothing is added to the line.
  case ModuleState::Idle:
  case ModuleState::Started:
    break;
  }
  stream->flush();
  // The base call comes last, after moduleState, cacheStatus and the problem lists have been read
  // for printing.
  return ProgressTrackerVisitor::exitInvocation();
}

VisitResult ProgressPrinter::enterDependency(ZQOpaqueInvocation *&I) {
  ProgressTrackerVisitor::enterDependency(I);
  if (!headerDone)
    printHeader();
  // Holds until the next enterInvocation, which sets the flag again from the library's answer.
  providesModules = true;
  if (has(ProgressFiles | ProgressDependencies)) {
    indentWhenNested();
    *stream << "[Dep] " << fileList() << " ...";
    stream->flush();
  }
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::exitDependency(EngineHandle<ZQOpaqueModule> &M) {
  ProgressTrackerVisitor::exitDependency(M);
  if (has(ProgressFiles | ProgressDependencies)) {
    // Completes the "[Dep] ..." line opened by enterDependency; the flag test must stay the same
    // in both methods, or a status would appear without its line.
    printCacheStatus(*stream, static_cast<ModuleCacheStatus>(
                                  libzq_Module_getCacheStatus(M.get())));
    stream->flush();
  }
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::visitDependencyResult(ModuleResult &R) {
  // The base class is told before the flag test, so its tracking does not depend on whether
  // dependency lines are shown.
  ProgressTrackerVisitor::visitDependencyResult(R);
  if (!has(ProgressFiles | ProgressDependencies))
    return VisitResult::Continue;
  ModuleErrorInfo Info = readModuleErrorInfo(R);
  // An absent list becomes an empty one, for which printInternalModules has a general text.
  std::vector<std::string> Names =
      Info.problematicModules.value_or(std::vector<std::string>());
  switch (Info.errorKind) {
  case ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES:
    printMissingExternal(Names);
    break;
  case ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES:
  case ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES:
    printInternalModules(
        Names, Info.moduleProviders.value_or(std::vector<std::string>()));
    break;
  case ZQ_MODULE_ERROR_CHECK_ERRORS:
  case ZQ_MODULE_ERROR_HANDLED:
    *stream << "Done with handled error\n";
    break;
  case ZQ_MODULE_ERROR_DATABASE:
    printColored(*stream, raw_ostream::RED, " Internal database error\n");
    break;
  case ZQ_MODULE_ERROR_COMPILATION:
    printColored(*stream, raw_ostream::RED, " Error: compilation failures\n");
    break;
  default:
    break;
  }
  stream->flush();
  return VisitResult::Continue;
}

VisitResult ProgressPrinter::endVisitation() {
  // Closes the nested block that printHeader opened with "Analyzing inputs...", giving the two
  // durations kept by the base class.
  if (isNested()) {
    *stream << "Fortran module files generation (";
    printDuration(moduleGenerationTime, *stream, has(Testable));
    *stream << ") and file analysis (";
    printDuration(fileAnalysisTime, *stream, has(Testable));
    *stream << ")...";
    printColored(*stream, raw_ostream::GREEN, " Done\n");
  }
  return VisitResult::Continue;
}

// --- PrescanPrinter

raw_ostream &PrescanPrinter::log() { return streams->log; }

void PrescanPrinter::printGraphStep(bool Started) {
  if (displayBits & ShowParsing) {
    log() << formatv(" - Constructing dependency graph... {0}\n",
                     Started ? "Started" : "Done");
    log().flush();
  } else if (displayBits & ShowFiles) {
    // With ShowFiles alone no step is written; the flush just brings out what is pending.
    log().flush();
  }
}

void PrescanPrinter::printPrescanSummary(uint32_t Targets,
                                         uint32_t Dependencies,
                                         std::chrono::nanoseconds Elapsed) {
  if (!(displayBits & (ShowParsing | ShowFiles)))
    return;
  if (displayBits & ShowParsing) {
    if (displayBits & ShowAll) {
      log() << " - Target files: ";
      if (noInputFilters)
        log() << formatv("{0} in the compilation database",
                         NumberPluralizeAdapter(Targets, "file"));
      else
        log() << formatv("{0} and {1}",
                         NumberPluralizeAdapter(Targets, "target file"),
                         NumberPluralizeAdapter(Dependencies, "dependency",
                                                StringRef("dependencies")));
      log() << "\n";
    }
    // With ShowParsing, enterPrescan ended its line with " Started", so the label is repeated
    // here. With ShowFiles alone that line is still open and " Done" simply continues it.
    log() << "Dependency processing...";
  }
  printColored(log(), raw_ostream::GREEN, " Done");
  log() << " (";
  printDuration(Elapsed, log(), testable);
  log() << ")\n\n";
  log().flush();
}

VisitResult PrescanPrinter::enterPrescan(int Count) {
  prescanTime.start();
  // Serves as the total in the "[i/n] Parsing" lines; the counters are reset so that a further
  // prescan starts from zero.
  targetsAndDependencies = static_cast<uint32_t>(Count);
  targetFiles = 0;
  parsedFiles = 0;
  if (Count != 0 && (displayBits & (ShowFiles | ShowParsing))) {
    log() << "Dependency processing...";
    if (displayBits & ShowParsing)
      log() << " Started\n";
    log().flush();
  }
  return VisitResult::Continue;
}

VisitResult PrescanPrinter::beginPrescanTarget() {
  ++targetFiles;
  // Only the first target passes this test, so the timer sample and the "Started" step occur once.
  // Setting the shared flag is also what lets ProgressPrinter choose its nested layout.
  if (!visitConfiguration->prescanStarted) {
    visitConfiguration->prescanStarted = true;
    getGlobalTimer().addSample("PreScan began");
    printGraphStep(/*Started=*/true);
  }
  return VisitResult::Continue;
}

VisitResult PrescanPrinter::enterFileParse(const char *Path) {
  if (!(displayBits & ShowParsing))
    return VisitResult::Continue;
  log().indent(2);
  // Counts only while ShowParsing is set, and before printing, so the first file is number 1.
  ++parsedFiles;
  log() << "[";
  writePadded(log(), parsedFiles, targetsAndDependencies);
  log() << "/" << targetsAndDependencies << "] Parsing " << (Path ? Path : "")
        << " ...";
  log().flush();
  return VisitResult::Continue;
}

VisitResult PrescanPrinter::exitFileParse(PrescanParseResult Result) {
  if (!(displayBits & ShowParsing))
    return VisitResult::Continue;
  switch (Result.status) {
  case ZQParse_Parsed:
    // For a parsed file the detail field carries a cache status; the other cases do not read it.
    printCacheStatus(log(), static_cast<ModuleCacheStatus>(Result.detail));
    break;
  case ZQParse_Cached:
    printColored(log(), raw_ostream::YELLOW, " Cached\n");
    break;
  case ZQParse_Failed:
    printColored(log(), raw_ostream::RED, " Error: could not parse\n");
    break;
  default:
    break;
  }
  log().flush();
  return VisitResult::Continue;
}

VisitResult
PrescanPrinter::exitPrescan(int Count,
                            EngineHandle<ZQOpaqueMessageList> &Messages) {
  prescanTime.stop();
  // No target was begun, so there is neither a summary nor any message output. The clock is
  // stopped before this return.
  if (targetFiles == 0)
    return VisitResult::Continue;
  if (visitConfiguration->prescanStarted) {
    getGlobalTimer().addSample("PreScan ended");
    printGraphStep(/*Started=*/false);
  }
  // Count covers targets and dependencies together: 10 files with 7 targets leave 3 dependencies.
  // The comparison keeps the unsigned subtraction from wrapping when there are no more files than
  // targets.
  uint32_t Dependencies =
      static_cast<uint32_t>(Count) > targetFiles ? Count - targetFiles : 0;
  printPrescanSummary(targetFiles, Dependencies, prescanTime.getDuration());
  if (Messages)
    printEngineMessages(*streams, Messages.get(), MessageSeverity::Warning,
                        MessageSeverity::Warning);
  return VisitResult::Continue;
}

// --- Factories

VisitorPtr addProgressPrinter(VisitorPtr Visitor, Tool &TheTool,
                              OutputStreams &Streams,
                              VisitConfiguration &Configuration) {
  // Without the file progress flag the visitor is handed back unchanged, whatever other progress
  // flags are set.
  uint32_t Flags = TheTool.arguments.getFlags();
  if (!(Flags & ProgressFiles))
    return Visitor;
  auto Printer = makeVisitor<ProgressPrinter>(
      Streams.log, Flags, TheTool.invocationRepetitions, Configuration);
  return makeMultipleVisitor({std::move(Visitor), std::move(Printer)});
}

VisitorPtr addPrescanPrinter(VisitorPtr Visitor, Tool &TheTool,
                             OutputStreams &Streams,
                             VisitConfiguration &Configuration) {
  ParsedArguments &Arguments = TheTool.arguments;
  uint32_t Flags = Arguments.getFlags();
  if (!(Flags & (ProgressFiles | ProgressModuleParsing)))
    return Visitor;
  // For other output formats Bits stays 0, yet the printer is still added: it prints no progress,
  // but it still sets prescanStarted, adds the timer samples and passes on engine messages.
  bool Human = isHumanReadableFormat(Arguments.getOutputFormat());
  uint8_t Bits = 0;
  if (Human && (Flags & ProgressModuleParsing))
    Bits |= PrescanPrinter::ShowParsing;
  if (Human && (Flags & ProgressFiles))
    Bits |= PrescanPrinter::ShowFiles;
  // ShowAll needs every bit of ProgressMask, unlike the two tests above, which look at a single
  // flag.
  if (Human && (Flags & ProgressMask) == ProgressMask)
    Bits |= PrescanPrinter::ShowAll;
  auto Printer = makeVisitor<PrescanPrinter>(
      Streams, Bits, VisitationOptions(Arguments).getInputFilters().empty(),
      (Flags & Testable) != 0, Configuration);
  return makeMultipleVisitor({std::move(Visitor), std::move(Printer)});
}

} // namespace talvo
