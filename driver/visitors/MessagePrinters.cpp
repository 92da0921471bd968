/*
 * Prints diagnostics about compilations as visit events pass by, and forwards nearly all of those
 * events to the inner visitor. Entering a module configuration resets the state that the message,
 * skip and result handlers share. Compilation messages then set failureReported, which keeps the
 * later handlers from telling of the same failure twice. Around each invocation a command line is
 * lent to the crash context and taken back at the end. AbortOnErrorVisitor keeps a flag of its own
 * and turns failed compilations and skipped invocations into Stop.
 */
#include "driver/visitors/MessagePrinters.h"

#include "cli/ParsedArguments.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/ProgressPrinters.h"
#include "support/CrashContext.h"
#include "support/EngineMessage.h"
#include "support/EngineStrings.h"
#include "support/InvocationIdentity.h"
#include "support/ModuleErrorInfo.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

namespace {

// Both bounds are inclusive, so passing the same severity twice tests for exactly that one. A null
// list counts as empty.
bool hasSeverity(ZQOpaqueMessageList *List, int Lowest, int Highest) {
  unsigned Size = List ? libzq_MessageList_size(List) : 0;
  for (unsigned I = 0; I < Size; ++I) {
    int Severity = libzq_Message_getSeverity(libzq_MessageList_get(List, I));
    if (Severity >= Lowest && Severity <= Highest)
      return true;
  }
  return false;
}

// The handle disposes of the list when it goes out of scope, so a caller must keep it in a
// variable while using the raw pointer.
EngineHandle<ZQOpaqueMessageList> reportMessages(ZQOpaqueModuleReport *Report) {
  return EngineHandle<ZQOpaqueMessageList>(
      libzq_ModuleReport_getMessages(Report), libzq_MessageList_dispose);
}

std::string reportOutput(ZQOpaqueModuleReport *Report) {
  return takeEngineString(libzq_ModuleReport_getOutput(Report)).value_or("");
}

// Returns how many messages were written, 0 for a null list; callers take 0 as the sign to fall
// back on the compiler's raw output. The bounds come highest first, the reverse of hasSeverity.
unsigned printMessages(OutputStreams &Streams, ZQOpaqueMessageList *List,
                       MessageSeverity Highest, MessageSeverity Lowest) {
  return List ? printEngineMessages(Streams, List, Highest, Lowest) : 0;
}

} // namespace

void printCompilerOutput(OutputStreams &Streams, StringRef Text) {
  // A compilation that printed nothing gets no heading of its own.
  if (Text.empty())
    return;
  printColored(Streams.error, raw_ostream::BLUE,
               "\nCOMPILER INVOCATION OUTPUT\n\n");
  Streams.error << Text;
}

// Starting an error line also sets errorReported, and main then ends the analysis with status 1
// even if the visit itself succeeded.
raw_ostream &MiscMessagePrinterVisitor::beginError() {
  streams->errorReported = true;
  return beginErrorLine(streams->error, streams->programName);
}

void MiscMessagePrinterVisitor::printCompilerOutput(
    ZQOpaqueModuleReport *Report) {
  talvo::printCompilerOutput(*streams, reportOutput(Report));
}

VisitResult MiscMessagePrinterVisitor::enterModuleConfig(
    EngineHandle<ZQOpaqueModuleConfig> &C) {
  // Only borrowed: exitModuleConfig clears the pointer, and moduleCommand reads through it solely
  // while inModuleConfig is set.
  moduleConfig = C.get();
  inModuleConfig = true;
  moduleCommandText.reset();
  noInvocation = libzq_ModuleConfig_getInvocation(C.get()) == nullptr;
  // A configuration that failed before its invocation leaves no stale
  // failure behind for the next one.
  failureReported = false;
  return inner->enterModuleConfig(C);
}

// Joins the arguments on first use and caches the text until the configuration changes. Inside a
// configuration the result holds a value, if only an empty string when there is no argument list;
// visitMessages relies on this when it dereferences it.
const std::optional<std::string> &MiscMessagePrinterVisitor::moduleCommand() {
  if (inModuleConfig && !moduleCommandText) {
    std::optional<std::vector<std::string>> Words =
        takeEngineStringList(libzq_ModuleConfig_getArguments(moduleConfig));
    moduleCommandText = Words ? join(*Words, " ") : std::string();
  }
  return moduleCommandText;
}

VisitResult MiscMessagePrinterVisitor::exitModuleConfig() {
  moduleConfig = nullptr;
  inModuleConfig = false;
  moduleCommandText.reset();
  noInvocation = false;
  failureReported = false;
  return inner->exitModuleConfig();
}

// Collecting the command line is done once per number of inputs; later calls copy the stored words
// and insert the current inputs. Suppose a word comes out as "--exclude=" followed by the marker
// of input 0: the marker starts at offset 10, its three characters are erased, and the slot
// records offset 10 and input 0.
void MiscMessagePrinterVisitor::exclusionCommandLine(
    ArrayRef<std::string> Inputs, std::vector<std::string> &Words) {
  ExclusionTemplate &Template = exclusionTemplates[Inputs.size()];
  if (Template.words.empty()) {
    // Each value is a marker that no word of a command line can hold (a
    // NUL character around the input's index), found again in the words
    // and taken out.
    SmallVector<ExtraOption, 4> Extras;
    for (size_t I = 0; I < Inputs.size(); ++I)
      Extras.push_back(
          {OptionID::Exclude, std::string(1, '\0') + std::to_string(I) + '\0'});
    SmallVector<std::string, 32> Words;
    arguments->collectCommandLine(Words, arguments->getSubcommand(), Extras,
                                  std::nullopt, nullptr, nullptr, 0);
    for (size_t W = 0; W < Words.size(); ++W) {
      std::string &Word = Words[W];
      // The search resumes at Start because erasing the marker moves the rest of the word there.
      // Slots are thus stored by ascending word and offset, the order that the backward insertion
      // needs.
      for (size_t Start = Word.find('\0'); Start != std::string::npos;
           Start = Word.find('\0', Start)) {
        size_t End = Word.find('\0', Start + 1);
        size_t Input = std::stoul(Word.substr(Start + 1, End - Start - 1));
        Word.erase(Start, End - Start + 1);
        Template.slots.push_back({W, Start, Input});
      }
    }
    Template.words.assign(Words.begin(), Words.end());
  }
  // Assigning to the caller's vector lets it reuse its storage. Markers that stood side by side
  // share one offset; inserting the later one first still leaves the inputs in order.
  Words = Template.words;
  // Backwards, so that a value put in leaves the offsets before it alone.
  for (const ExclusionTemplate::Slot &Slot : llvm::reverse(Template.slots))
    Words[Slot.word].insert(Slot.offset, Inputs[Slot.input]);
}

VisitResult
MiscMessagePrinterVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  SmallVector<std::string, 4> Inputs;
  unsigned Count = libzq_Invocation_getNumberOfInputs(Invocation);
  for (unsigned I = 0; I < Count; ++I)
    Inputs.push_back(
        takeEngineString(libzq_Invocation_getInput(Invocation, I)).value_or(""));
  // The words stay a vector from start to end: the crash message quotes
  // them for the shell and never re-splits a rendered string.
  if (!spareWords)
    spareWords.emplace();
  exclusionCommandLine(Inputs, *spareWords);
  // Done before the inner visitors run, so that a crash within them can already be reported with
  // this command line.
  CrashContext::get().exchangeAnalyzedFiles(spareWords);
  return inner->enterInvocation(Invocation);
}

VisitResult MiscMessagePrinterVisitor::exitInvocation() {
  // Exchanging an empty value takes the words out of the crash context, so a crash between
  // invocations doesn't name inputs that are already finished.
  std::optional<std::vector<std::string>> Words;
  CrashContext::get().exchangeAnalyzedFiles(Words);
  if (Words)
    spareWords = std::move(Words);
  failureReported = false;
  return inner->exitInvocation();
}

VisitResult
MiscMessagePrinterVisitor::visitMessages(uint32_t Kind,
                                         EngineHandle<ZQOpaqueMessageList> &L) {
  if (Kind != ZQMessages_Compilation || !inModuleConfig)
    return inner->visitMessages(Kind, L);
  // A configuration without an invocation counts as failed even if its list holds no error. The
  // failure is printed whatever showFailures says; only the warnings below depend on a switch.
  bool Failed = noInvocation ||
                hasSeverity(L.get(), ZQ_SEVERITY_ERROR, ZQ_SEVERITY_FATAL);
  unsigned Written = 0;
  failureReported = Failed;
  if (Failed) {
    beginError() << "failed to analyze '" << *moduleCommand() << "'\n\n";
    Written = printMessages(*streams, L.get(), MessageSeverity::Fatal,
                            MessageSeverity::Error);
  }
  if (visitConfiguration->showFailureWarnings &&
      hasSeverity(L.get(), ZQ_SEVERITY_WARNING, ZQ_SEVERITY_WARNING)) {
    if (Written == 0)
      streams->error << "\n";
    printMessages(*streams, L.get(), MessageSeverity::Warning,
                  MessageSeverity::Warning);
  }
  return inner->visitMessages(ZQMessages_Compilation, L);
}

VisitResult MiscMessagePrinterVisitor::visitModuleReport(ModuleResult &R) {
  if (visitConfiguration->showFailureWarnings) {
    EngineHandle<ZQOpaqueMessageList> Messages = reportMessages(R.report.get());
    printMessages(*streams, Messages.get(), MessageSeverity::Warning,
                  MessageSeverity::Warning);
  }
  if (visitConfiguration->showCompilerOutput)
    printCompilerOutput(R.report.get());
  return inner->visitModuleReport(R);
}

// Reports only an invocation that is present and has zero inputs, and only if no failure was told
// before. The inner visitor is notified, but its answer gives way to SkipChildren.
VisitResult MiscMessagePrinterVisitor::visitSkippedInvocation(
    std::optional<ZQOpaqueInvocation *> I) {
  if (!failureReported && I && *I &&
      libzq_Invocation_getNumberOfInputs(*I) == 0)
    beginError() << "failed to analyze '" << moduleCommand().value_or("<unknown>")
                 << "': no inputs\n";
  inner->visitSkippedInvocation(I);
  return VisitResult::SkipChildren;
}

VisitResult MiscMessagePrinterVisitor::visitModuleResult(ModuleResult &R) {
  if (visitConfiguration->showFailures) {
    ModuleErrorInfo Info = readModuleErrorInfo(R);
    // The compilation messages of this invocation have told of the failure
    // already: the result repeats them. A partial analysis is no failure.
    if (Info.errorKind != ZQ_MODULE_ERROR_HANDLED &&
        Info.errorKind != ZQ_MODULE_ERROR_CHECK_ERRORS && !failureReported) {
      raw_ostream &OS = beginError()
                        << "failed to analyze '" << moduleCommand().value_or("")
                        << "'";
      if (std::string Why = describeMissingModules(Info); !Why.empty())
        OS << ": " << Why;
      OS << "\n\n";
      EngineHandle<ZQOpaqueMessageList> Messages =
          reportMessages(R.report.get());
      // The compiler's output repeats the messages: it stands for them only
      // when there are none.
      if (printMessages(*streams, Messages.get(), MessageSeverity::Fatal,
                        MessageSeverity::Info) == 0)
        streams->error << reportOutput(R.report.get());
    }
  } else if (visitConfiguration->showCompilerOutput) {
    // Reached only when failures are not shown. With both switches on, this handler prints the
    // output solely as the fallback above, without a heading.
    printCompilerOutput(R.report.get());
  }
  return inner->visitModuleResult(R);
}

// Ends the visit here: the inner visitor isn't told of the failed save.
VisitResult MiscMessagePrinterVisitor::visitSaveFailure(StringRef Text) {
  beginError() << "Failed to save results for invocation '"
               << moduleCommand().value_or("None") << "': " << Text << "\n";
  return VisitResult::Stop;
}

VisitResult
MiscMessagePrinterVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  // Joined now because visitDependencyResult receives only the result, not the invocation it
  // belongs to.
  dependencyCommand = join(getInvocationCommandLine(I), " ");
  return inner->enterDependency(I);
}

VisitResult MiscMessagePrinterVisitor::visitDependencyResult(ModuleResult &R) {
  // A dependency that does not compile ends a run under --stop-on-error:
  // that run says why it ended.
  if ((visitConfiguration->showFailures || visitConfiguration->stopOnError) &&
      readModuleErrorInfo(R).errorKind == ZQ_MODULE_ERROR_COMPILATION) {
    beginError() << "failed to analyze dependency '" << dependencyCommand
                 << "'\n\n";
    EngineHandle<ZQOpaqueMessageList> Messages = reportMessages(R.report.get());
    if (printMessages(*streams, Messages.get(), MessageSeverity::Fatal,
                      MessageSeverity::Info) == 0)
      streams->error << reportOutput(R.report.get());
  }
  return inner->visitDependencyResult(R);
}

// --- AbortOnErrorVisitor

VisitResult AbortOnErrorVisitor::visitModuleResult(ModuleResult &R) {
  // Only notes the failure, so that the inner visitors still get this result and the rest of the
  // invocation; exitInvocation acts on it. The flag is never cleared.
  if (readModuleErrorInfo(R).errorKind == ZQ_MODULE_ERROR_COMPILATION)
    compilationFailed = true;
  return inner->visitModuleResult(R);
}

// The inner visitor closes the invocation first, so its work at the end is done before Stop
// replaces its answer.
VisitResult AbortOnErrorVisitor::exitInvocation() {
  VisitResult Result = inner->exitInvocation();
  return compilationFailed ? VisitResult::Stop : Result;
}

// Stops on a skipped invocation whatever the reason, after letting the inner visitor print its
// message.
VisitResult AbortOnErrorVisitor::visitSkippedInvocation(
    std::optional<ZQOpaqueInvocation *> I) {
  inner->visitSkippedInvocation(I);
  return VisitResult::Stop;
}

// Unlike a module's own result, a dependency that fails to compile stops the visit at once,
// without waiting for the end of the invocation.
VisitResult AbortOnErrorVisitor::visitDependencyResult(ModuleResult &R) {
  VisitResult Result = inner->visitDependencyResult(R);
  if (readModuleErrorInfo(R).errorKind == ZQ_MODULE_ERROR_COMPILATION)
    return VisitResult::Stop;
  return Result;
}

} // namespace talvo
