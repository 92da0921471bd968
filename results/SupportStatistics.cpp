/*
 * Gathers what the library can handle into invocation, function and loop records, with one visitor
 * for each kind. Enter methods append a record and later events add to it: invocations and loops
 * mostly use the last record of their vector, functions the top of openFunctions, and a loop's
 * checks the extents of the loops. Events that find no record are dropped. Message lists from
 * scopes, modules, reports, analyses and the visit itself all end in countUnsupportedFeatures.
 */
#include "results/SupportStatistics.h"

#include "checks/CheckCatalogue.h"
#include "results/LoopSummary.h"
#include "support/EngineStrings.h"
#include "support/InvocationIdentity.h"
#include "support/ShellQuoting.h"

namespace talvo {

namespace {

using MessageListHandle = EngineHandle<ZQOpaqueMessageList>;

MessageListHandle takeMessages(ZQOpaqueMessageList *List) {
  return MessageListHandle(List, libzq_MessageList_dispose);
}

/// Applies the support level of Scope to a function or loop record.
template <typename Record> void applySupportLevel(Record &R, ZQOpaqueScope *Scope) {
  ZQOpaqueMessageList *Messages = nullptr;
  int Level = libzq_Scope_getSupportLevel(Scope, &Messages);
  // The list is released whatever the level, so that none leaks.
  MessageListHandle List = takeMessages(Messages);
  // Level 1 sets only sourceSupported, 2 sets gsaSupported too, and 3 sets both without counting
  // messages. A level outside 1 to 3 sets neither flag but still has its messages counted.
  if (Level >= 1 && Level <= 3)
    R.sourceSupported = true;
  if (Level == 2 || Level == 3)
    R.gsaSupported = true;
  if (Level != 3)
    countUnsupportedFeatures(R.unsupportedFeatures, List.get());
}

void fillInvocation(InvocationSupportRecord &Record,
                    ZQOpaqueInvocation *Invocation) {
  Record.invocation = joinShellQuoted(getInvocationCommandLine(Invocation));
  Record.directory = getInvocationDirectory(Invocation);
  unsigned Inputs = libzq_Invocation_getNumberOfInputs(Invocation);
  for (unsigned I = 0; I < Inputs; ++I) {
    FileSupportRecord File;
    // An input without a name still gets a record, because enterModule uses the position in files
    // as the library's input index.
    File.file = takeEngineString(libzq_Invocation_getInput(Invocation, I))
                    .value_or("");
    Record.files.push_back(std::move(File));
  }
}

} // namespace

// Adds to the counts already in Features, so several lists can go to one record; a null list adds
// nothing. Messages with features 4, 0 and 4 raise the count of 4 by two, as 0 is left out.
void countUnsupportedFeatures(UnsupportedFeatureMap &Features,
                              ZQOpaqueMessageList *List) {
  if (!List)
    return;
  unsigned Size = libzq_MessageList_size(List);
  for (unsigned I = 0; I < Size; ++I) {
    int Feature = libzq_Message_getUnsupportedFeature(
        libzq_Message_getId(libzq_MessageList_get(List, I)));
    if (Feature != 0)
      ++Features[Feature];
  }
}

// --- Invocations and their files

VisitResult InvocationSupportStatsVisitor::visitCheck(ZQOpaqueCheck *&) {
  if (!statistics->invocations.empty())
    ++statistics->invocations.back().numChecks;
  return VisitResult::Continue;
}

VisitResult InvocationSupportStatsVisitor::enterInvocation(
    ZQOpaqueInvocation *&Invocation) {
  InvocationSupportRecord &Record = statistics->invocations.emplace_back();
  fillInvocation(Record, Invocation);
  Record.accepted = true;
  int Recognized = libzq_support_IsCompilerRecognized(Invocation);
  // An answer of -1 becomes 2, 0 stays 0 and any other becomes 1.
  Record.compilerRecognized = Recognized == -1 ? 2 : Recognized != 0;
  Record.flagsRecognized = libzq_support_AreRecognizedFlags(Invocation);
  return VisitResult::Continue;
}

VisitResult
InvocationSupportStatsVisitor::enterModule(EngineHandle<ZQOpaqueModule> &Module) {
  if (statistics->invocations.empty())
    return VisitResult::Continue;
  MessageListHandle Messages = takeMessages(libzq_Module_getMessages(Module.get()));
  auto &Files = statistics->invocations.back().files;
  for (unsigned I = 0; I < Files.size(); ++I) {
    Files[I].irSupport = libzq_support_GetInputIRSupport(Module.get(), I);
    Files[I].sourceSupport = libzq_support_GetInputSourceSupport(Module.get(), I);
    // Module messages are not split by input: with two inputs, a feature reported once is counted
    // once in each file's record.
    countUnsupportedFeatures(Files[I].unsupportedFeatures, Messages.get());
  }
  return VisitResult::Continue;
}

VisitResult InvocationSupportStatsVisitor::visitSkippedInvocation(
    std::optional<ZQOpaqueInvocation *> Invocation) {
  InvocationSupportRecord &Record = statistics->invocations.emplace_back();
  // An absent invocation and a null pointer both lead to the placeholder text. Unlike
  // enterInvocation, this method does not set accepted.
  if (Invocation && *Invocation)
    fillInvocation(Record, *Invocation);
  else
    Record.invocation = "n/a";
  return VisitResult::Continue;
}

VisitResult
InvocationSupportStatsVisitor::visitModuleResult(ModuleResult &Result) {
  if (statistics->invocations.empty() || !Result.report)
    return VisitResult::Continue;
  MessageListHandle Messages =
      takeMessages(libzq_ModuleReport_getMessages(Result.report.get()));
  // As in enterModule, each file receives the whole list.
  for (FileSupportRecord &File : statistics->invocations.back().files)
    countUnsupportedFeatures(File.unsupportedFeatures, Messages.get());
  return VisitResult::Continue;
}

// --- Functions

VisitResult FunctionSupportStatsVisitor::enterFunction(
    EngineHandle<ZQOpaqueFunction> &Function) {
  EngineHandle<ZQOpaquePosition> Position(
      libzq_Function_getPosition(Function.get()), libzq_Position_dispose);
  EngineHandle<ZQOpaqueIdentifer> Name(libzq_Function_getName(Function.get()),
                                       libzq_Identifier_dispose);
  FunctionSupportRecord Record;
  Record.position = makeFilePositionFromPointer(
      &Position, getIdentifierName(Name.get(), "<unknown>"));
  // The depth is read before this function joins openFunctions: 0 for an outermost one, 1 for one
  // entered inside it.
  Record.depth = static_cast<int32_t>(openFunctions.size());
  EngineHandle<ZQOpaqueScope> Scope(libzq_Function_getScope(Function.get()),
                                    libzq_Scope_dispose);
  if (Scope)
    applySupportLevel(Record, Scope.get());
  // The size before the push is the index the record is about to get. An index stays valid when a
  // nested function makes the vector grow, which a pointer might not.
  openFunctions.push_back(functions->size());
  functions->push_back(std::move(Record));
  return VisitResult::Continue;
}

VisitResult
FunctionSupportStatsVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &) {
  // An enclosing function is then on top again and receives the events that follow; the finished
  // record stays in functions.
  if (!openFunctions.empty())
    openFunctions.pop_back();
  return VisitResult::Continue;
}

VisitResult
FunctionSupportStatsVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  LocationTrackVisitor::enterScope(Scope);
  if (inLoop && !openFunctions.empty())
    ++(*functions)[openFunctions.back()].numLoops;
  return VisitResult::Continue;
}

VisitResult FunctionSupportStatsVisitor::visitCheck(ZQOpaqueCheck *&Check) {
  if (openFunctions.empty())
    return VisitResult::Continue;
  FunctionSupportRecord &Record = (*functions)[openFunctions.back()];
  ++Record.numChecks;
  // One such check is enough; later ones do not clear the flag.
  if (hasAutoFix(libzq_Check_getID(Check)))
    Record.autoFix = true;
  return VisitResult::Continue;
}

VisitResult FunctionSupportStatsVisitor::visitMessages(
    uint32_t, EngineHandle<ZQOpaqueMessageList> &List) {
  if (!openFunctions.empty())
    countUnsupportedFeatures(
        (*functions)[openFunctions.back()].unsupportedFeatures, List.get());
  return VisitResult::Continue;
}

// --- Loops

VisitResult
LoopSupportStatsVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  LocationTrackVisitor::enterScope(Scope);
  if (!libzq_Scope_isLoopScope(Scope.get()))
    return VisitResult::Continue;
  EngineHandle<ZQOpaqueScope> Clone(libzq_Scope_clone(Scope.get()),
                                    libzq_Scope_dispose);
  LoopSupportRecord Record;
  Record.depth = getLoopDepth(Clone.get());
  Record.position = getScopeBeginPosition(Clone.get(), functionName);
  applySupportLevel(Record, Clone.get());
  loops->push_back(std::move(Record));
  // Done after the push, so size() - 1 is this record's index, such as 2 for the third loop;
  // visitCheck uses it to find the record again.
  extents.add(loops->size() - 1, Clone.get());
  return VisitResult::Continue;
}

VisitResult
LoopSupportStatsVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // The loop records stay, but extents of the previous invocation must not match checks of the
  // next one.
  extents.clear();
  return LocationTrackVisitor::enterInvocation(Invocation);
}

VisitResult
LoopSupportStatsVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) {
  if (loops->empty())
    return VisitResult::Continue;
  LoopSupportRecord &Record = loops->back();
  Record.kirSupported = true;
  MessageListHandle Messages =
      takeMessages(libzq_Analysis_getMessages(Analysis.get()));
  countUnsupportedFeatures(Record.unsupportedFeatures, Messages.get());
  // Each analysis overwrites autoFix, so the last one decides, while the feature counts add up.
  Record.autoFix = libzq_ScopeInsight_isAutoParallelizable(
                       libzq_Analysis_getScopeInsight(Analysis.get()), 12) != 0;
  return VisitResult::Continue;
}

VisitResult
LoopSupportStatsVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&) {
  if (!loops->empty()) {
    // Both flags start as true and visitUsedVariable then withdraws them, so the section must be
    // entered before its variables.
    loops->back().parallelSupported = true;
    loops->back().accessSupported = true;
  }
  return VisitResult::Continue;
}

VisitResult
LoopSupportStatsVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&Variable) {
  if (loops->empty())
    return VisitResult::Continue;
  // The two flags fall separately: a variable without a parallel pattern but with an access
  // pattern leaves accessSupported as it was. Later variables do not restore a flag.
  if (libzq_UsedVariable_getParallelPatternKind(Variable) ==
      static_cast<int>(ComputePattern::NotApplicable))
    loops->back().parallelSupported = false;
  if (libzq_UsedVariable_getAccessPatternKind(Variable) ==
      static_cast<int>(MemoryPattern::NotApplicable))
    loops->back().accessSupported = false;
  return VisitResult::Continue;
}

VisitResult LoopSupportStatsVisitor::visitCheck(ZQOpaqueCheck *&Check) {
  // A loop's own checks are those reported inside it: not those of its
  // function or of another file that arrive while it was the last loop.
  std::optional<size_t> Loop = extents.findEnclosing(Check);
  if (Loop && *Loop < loops->size())
    ++(*loops)[*Loop].numChecks;
  return VisitResult::Continue;
}

VisitResult LoopSupportStatsVisitor::visitMessages(
    uint32_t, EngineHandle<ZQOpaqueMessageList> &List) {
  // Outside a loop the last record belongs to a loop already left, so the messages are dropped.
  if (inLoop && !loops->empty())
    countUnsupportedFeatures(loops->back().unsupportedFeatures, List.get());
  return VisitResult::Continue;
}

} // namespace talvo
