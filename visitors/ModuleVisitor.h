// The visitor interface of a project visit: one handler per kind of event of
// the analysis library, each answering how the visit goes on.
#ifndef TALVO_VISITORS_MODULEVISITOR_H
#define TALVO_VISITORS_MODULEVISITOR_H

#include "support/EngineHandle.h"
#include "support/ModuleResult.h"

#include "zq/zq.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>

namespace lzq {

// A handler's answer steers the visit: Continue goes into the element, SkipChildren passes over
// what lies inside it, Stop asks to end the visit. Inside a MultipleVisitor the answer first
// counts for the child that gave it, and the group then forms one answer from those of its
// children.
enum class VisitResult : int32_t { Continue = 0, SkipChildren = 1, Stop = 2 };

// MultipleVisitor uses these values as indexes into its table of acting children, so a new kind
// needs a slot there. It files messages and the begin and end of the visit under None.
enum class EngineEventKind : int32_t {
  None = 0,
  Scope = 1,
  Function = 2,
  AnalysisConfig = 3,
  Analysis = 4,
  AnalyzedSection = 5,
  UsedVariable = 6,
  Check = 7,
  Directive = 8,
  Invocation = 9,
  InputFile = 10,
  FileAnalysisStart = 11,
  ModuleConfig = 12,
  SkippedInvocation = 13,
  ModuleReport = 14,
  Module = 15,
  ModuleResult = 16,
  Dependency = 17,
  DependencyModule = 18,
  DependencyResult = 19,
  SaveFailure = 20,
  Prescan = 21,
  PrescanTargetEnd = 22,
  PrescanTargetStart = 23,
  FileParse = 24
};

// Tells the two calls for one element apart; dispatchEngineEvent takes the phase as a plain int.
enum class EventPhase : int32_t { Enter = 0, Exit = 1 };

/// The outcome of parsing one file in the library's dependency prescan.
struct PrescanParseResult {
  int32_t status;
  int32_t detail;
};

using talvo::EngineHandle;
using talvo::ModuleResult;

/// Every handler not overridden answers Continue. Handle arguments are
/// borrowed from the library for the duration of the call.
class ModuleVisitor {
public:
  virtual ~ModuleVisitor() = default;

  // Overriding a handler also affects delivery: makeVisitor derives the kinds a visitor acts on
  // from the handlers its class overrides, so outside decorators even an override that just
  // answers Continue counts as acting.
  virtual VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &) {
    return VisitResult::Continue;
  }
  // In a MultipleVisitor, a child that does not answer Continue here gets neither the events
  // inside the scope nor its exitScope.
  virtual VisitResult enterScope(EngineHandle<ZQOpaqueScope> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitScope(EngineHandle<ZQOpaqueScope> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult
  exitAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &) {
    return VisitResult::Continue;
  }
  // The pointer comes by reference, and a MultipleVisitor hands the same variable to its children
  // in turn, so an assignment to it would be seen by the children called later.
  virtual VisitResult enterAnalyzedSection(ZQOpaqueAnalyzedSection *&) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitAnalyzedSection(ZQOpaqueAnalyzedSection *&) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitCheck(ZQOpaqueCheck *&) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitDirective(ZQOpaqueDirective *&) {
    return VisitResult::Continue;
  }
  // The number is the kind of the messages, not an EngineEventKind; messages arrive through a
  // callback separate from the one for events.
  virtual VisitResult visitMessages(uint32_t,
                                    EngineHandle<ZQOpaqueMessageList> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult enterInvocation(ZQOpaqueInvocation *&) {
    return VisitResult::Continue;
  }
  // InvocationInputFilter needs these calls after enterInvocation and before the functions and
  // checks, which it compares with the paths gathered here.
  virtual VisitResult visitInputFile(llvm::StringRef) {
    return VisitResult::Continue;
  }
  virtual VisitResult beginFileAnalysis() { return VisitResult::Continue; }
  virtual VisitResult enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitModuleConfig() { return VisitResult::Continue; }
  // Gets no invocation: what a visitor needs of it here must be kept from enterInvocation.
  virtual VisitResult exitInvocation() { return VisitResult::Continue; }
  virtual VisitResult visitModuleReport(ModuleResult &) {
    return VisitResult::Continue;
  }
  virtual VisitResult enterModule(EngineHandle<ZQOpaqueModule> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitModule(EngineHandle<ZQOpaqueModule> &) {
    return VisitResult::Continue;
  }
  // The optional may be empty, so it must be tested before the pointer is used.
  virtual VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *>) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitModuleResult(ModuleResult &) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitSaveFailure(llvm::StringRef) {
    return VisitResult::Continue;
  }
  // For a MultipleVisitor this does not form a nested pair with exitDependency: the two have kinds
  // of their own and are sent as single events, so skipping this one does not withhold the other.
  virtual VisitResult enterDependency(ZQOpaqueInvocation *&) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitDependency(EngineHandle<ZQOpaqueModule> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult visitDependencyResult(ModuleResult &) {
    return VisitResult::Continue;
  }
  virtual VisitResult enterPrescan(int) { return VisitResult::Continue; }
  virtual VisitResult exitPrescan(int, EngineHandle<ZQOpaqueMessageList> &) {
    return VisitResult::Continue;
  }
  virtual VisitResult endPrescanTarget() { return VisitResult::Continue; }
  virtual VisitResult beginPrescanTarget() { return VisitResult::Continue; }
  virtual VisitResult enterFileParse(const char *) {
    return VisitResult::Continue;
  }
  virtual VisitResult exitFileParse(PrescanParseResult) {
    return VisitResult::Continue;
  }
  virtual VisitResult beginVisitation() { return VisitResult::Continue; }
  // A MultipleVisitor whose beginVisitation was answered with Continue sends this only to the
  // children that continued there.
  virtual VisitResult endVisitation() { return VisitResult::Continue; }

  /// Set by the callbacks while a handler of this visitor runs.
  bool busy = false;
};

/// The event callback of libzq_Project_visit; UserData is the outermost
/// ModuleVisitor.
int dispatchEngineEvent(int Kind, void *Data, void *UserData, int Phase);

/// The message callback of libzq_Project_visit.
int forwardEngineMessages(unsigned Kind, ZQOpaqueMessageList *List,
                          void *UserData);

} // namespace lzq

namespace talvo {
using lzq::EngineEventKind;
using lzq::EventPhase;
using lzq::ModuleVisitor;
using lzq::PrescanParseResult;
using lzq::VisitResult;
} // namespace talvo

#endif
