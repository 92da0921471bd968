// The two callbacks through which the analysis library reaches the visitors.
#include "visitors/EventRoutes.h"
#include "visitors/ModuleVisitor.h"

namespace lzq {

namespace {

/// Sets the visitor's busy byte for the lifetime of one callback.
class BusyScope {
public:
  explicit BusyScope(ModuleVisitor &Visitor) : Visitor(Visitor) {
    Visitor.busy = true;
  }
  // Runs on each return path of a callback. The flag is cleared outright and not counted, so of
  // two nested scopes on one visitor the inner one would already leave it false.
  ~BusyScope() { Visitor.busy = false; }

private:
  ModuleVisitor &Visitor;
};

/// A handle the library keeps: the wrapper never disposes it.
template <typename T> EngineHandle<T> borrow(void *Data) {
  return EngineHandle<T>(static_cast<T *>(Data), nullptr);
}

// T has to be named by the caller, because Data carries no type and the cast in borrow trusts it.
// A phase that is neither Enter nor Exit calls no handler and gives Stop.
template <typename T, typename EnterFn, typename ExitFn>
VisitResult twoPhase(ModuleVisitor &V, void *Data, int Phase, EnterFn Enter,
                     ExitFn Exit) {
  EngineHandle<T> Handle = borrow<T>(Data);
  if (Phase == static_cast<int>(EventPhase::Enter))
    return (V.*Enter)(Handle);
  if (Phase == static_cast<int>(EventPhase::Exit))
    return (V.*Exit)(Handle);
  return VisitResult::Stop;
}

// T is deduced from the handler's signature, which thereby fixes the type Data is cast to. The
// handler gets a reference to the local pointer, so reassigning it never reaches the library.
template <typename T>
VisitResult rawPointerEvent(ModuleVisitor &V, void *Data,
                            VisitResult (ModuleVisitor::*Handler)(T *&)) {
  T *Pointer = static_cast<T *>(Data);
  return (V.*Handler)(Pointer);
}

VisitResult
moduleResultEvent(ModuleVisitor &V, void *Data,
                  VisitResult (ModuleVisitor::*Handler)(ModuleResult &)) {
  // Only the report is filled in, as a borrowed handle. The result lives on this stack frame, so
  // what a handler stores in it is gone when the callback returns.
  ModuleResult Result;
  Result.report = borrow<ZQOpaqueModuleReport>(Data);
  return (V.*Handler)(Result);
}

// Views the library's characters without copying them, so a handler that keeps the text must copy
// it. Null gives an empty reference.
llvm::StringRef textOf(void *Data) {
  return Data ? llvm::StringRef(static_cast<const char *>(Data))
              : llvm::StringRef();
}

// Pairs each kind with its handler and with the type its Data is cast to; the compiler cannot
// check that pairing. Kinds with an enter and an exit handler answer Stop to an unknown phase,
// while kinds with a single handler ignore Phase.
VisitResult dispatch(ModuleVisitor &V, EngineEventKind Kind, void *Data,
                     int Phase) {
  const bool Enter = Phase == static_cast<int>(EventPhase::Enter);
  const bool Exit = Phase == static_cast<int>(EventPhase::Exit);
  switch (Kind) {
  case EngineEventKind::Scope:
    return twoPhase<ZQOpaqueScope>(V, Data, Phase, &ModuleVisitor::enterScope,
                                   &ModuleVisitor::exitScope);
  case EngineEventKind::Function:
    return twoPhase<ZQOpaqueFunction>(V, Data, Phase,
                                      &ModuleVisitor::enterFunction,
                                      &ModuleVisitor::exitFunction);
  case EngineEventKind::AnalysisConfig:
    return twoPhase<ZQOpaqueAnalysisConfig>(V, Data, Phase,
                                            &ModuleVisitor::enterAnalysisConfig,
                                            &ModuleVisitor::exitAnalysisConfig);
  case EngineEventKind::Analysis:
    return twoPhase<ZQOpaqueAnalysis>(V, Data, Phase,
                                      &ModuleVisitor::enterAnalysis,
                                      &ModuleVisitor::exitAnalysis);
  case EngineEventKind::AnalyzedSection:
    if (Enter)
      return rawPointerEvent(V, Data, &ModuleVisitor::enterAnalyzedSection);
    if (Exit)
      return rawPointerEvent(V, Data, &ModuleVisitor::exitAnalyzedSection);
    return VisitResult::Stop;
  case EngineEventKind::UsedVariable:
    return rawPointerEvent(V, Data, &ModuleVisitor::visitUsedVariable);
  case EngineEventKind::Check:
    return rawPointerEvent(V, Data, &ModuleVisitor::visitCheck);
  case EngineEventKind::Directive:
    return rawPointerEvent(V, Data, &ModuleVisitor::visitDirective);
  case EngineEventKind::Invocation:
    if (Enter)
      return rawPointerEvent(V, Data, &ModuleVisitor::enterInvocation);
    // The exit handler takes no argument, so Data is not looked at in this phase.
    if (Exit)
      return V.exitInvocation();
    return VisitResult::Stop;
  case EngineEventKind::InputFile:
    return V.visitInputFile(textOf(Data));
  case EngineEventKind::FileAnalysisStart:
    return V.beginFileAnalysis();
  case EngineEventKind::ModuleConfig:
    if (Enter) {
      EngineHandle<ZQOpaqueModuleConfig> Config =
          borrow<ZQOpaqueModuleConfig>(Data);
      return V.enterModuleConfig(Config);
    }
    if (Exit)
      return V.exitModuleConfig();
    return VisitResult::Stop;
  // Null data is a valid case here: it becomes nullopt, so the handler can tell a missing
  // invocation from a present one.
  case EngineEventKind::SkippedInvocation:
    return V.visitSkippedInvocation(
        Data ? std::optional<ZQOpaqueInvocation *>(
                   static_cast<ZQOpaqueInvocation *>(Data))
             : std::nullopt);
  case EngineEventKind::ModuleReport:
    return moduleResultEvent(V, Data, &ModuleVisitor::visitModuleReport);
  case EngineEventKind::Module:
    return twoPhase<ZQOpaqueModule>(V, Data, Phase, &ModuleVisitor::enterModule,
                                    &ModuleVisitor::exitModule);
  case EngineEventKind::ModuleResult:
    return moduleResultEvent(V, Data, &ModuleVisitor::visitModuleResult);
  case EngineEventKind::Dependency:
    return rawPointerEvent(V, Data, &ModuleVisitor::enterDependency);
  // The end of a dependency arrives as a kind of its own and not as the exit phase of Dependency,
  // so the two can be routed to different visitors.
  case EngineEventKind::DependencyModule: {
    EngineHandle<ZQOpaqueModule> Module = borrow<ZQOpaqueModule>(Data);
    return V.exitDependency(Module);
  }
  case EngineEventKind::DependencyResult:
    return moduleResultEvent(V, Data, &ModuleVisitor::visitDependencyResult);
  case EngineEventKind::SaveFailure:
    return V.visitSaveFailure(textOf(Data));
  case EngineEventKind::Prescan: {
    auto *Info = static_cast<ZQOpaquePrescanInfo *>(Data);
    if (Enter)
      return V.enterPrescan(libzq_PrescanInfo_numTargetsAndDeps(Info));
    if (Exit) {
      // Unlike Info, which is borrowed from the library, this list is held by an owning handle and
      // needs its dispose function.
      EngineHandle<ZQOpaqueMessageList> Messages(
          libzq_PrescanInfo_getMessages(Info), libzq_MessageList_dispose);
      return V.exitPrescan(libzq_PrescanInfo_numTargetsAndDeps(Info), Messages);
    }
    return VisitResult::Stop;
  }
  case EngineEventKind::PrescanTargetEnd:
    return V.endPrescanTarget();
  case EngineEventKind::PrescanTargetStart:
    return V.beginPrescanTarget();
  // The type of Data changes with the phase: a C string on enter, a PrescanParseResult on exit.
  // The exit case dereferences it, so it must not be null there; the enter case passes the pointer
  // on as it is.
  case EngineEventKind::FileParse:
    if (Enter)
      return V.enterFileParse(static_cast<const char *>(Data));
    if (Exit)
      return V.exitFileParse(*static_cast<const PrescanParseResult *>(Data));
    return VisitResult::Stop;
  case EngineEventKind::None:
    break;
  }
  return VisitResult::Stop;
}

} // namespace

int dispatchEngineEvent(int Kind, void *Data, void *UserData, int Phase) {
  auto &Visitor = *static_cast<ModuleVisitor *>(UserData);
  BusyScope Busy(Visitor);
  // Checked before the cast to the enum, so that dispatch sees only values from 1 to FileParse.
  if (Kind <= 0 || Kind > static_cast<int>(EngineEventKind::FileParse))
    return static_cast<int>(VisitResult::Stop);
  return static_cast<int>(
      dispatch(Visitor, static_cast<EngineEventKind>(Kind), Data, Phase));
}

int forwardEngineMessages(unsigned Kind, ZQOpaqueMessageList *List,
                          void *UserData) {
  auto &Visitor = *static_cast<ModuleVisitor *>(UserData);
  BusyScope Busy(Visitor);
  // Takes over the list: the handle disposes it on leaving, whereas event data is mostly borrowed.
  EngineHandle<ZQOpaqueMessageList> Messages(List, libzq_MessageList_dispose);
  return static_cast<int>(Visitor.visitMessages(Kind, Messages));
}

int dispatchRoutedEvent(int Kind, void *Data, void *UserData, int Phase) {
  auto &Routes = *static_cast<const talvo::EventRoutes *>(UserData);
  // The root is marked busy even when an inner visitor takes the event, so whoever holds the root
  // can see that a callback is running.
  BusyScope Busy(Routes.root());
  // Also bounds the lookup below: target() indexes an array of FileParse + 1 entries without a
  // check of its own.
  if (Kind <= 0 || Kind > static_cast<int>(EngineEventKind::FileParse))
    return static_cast<int>(VisitResult::Stop);
  auto EventKind = static_cast<EngineEventKind>(Kind);
  ModuleVisitor *Target = Routes.target(EventKind);
  // The library sends no kind without a route; no visitor acts on one.
  if (!Target)
    return static_cast<int>(VisitResult::Continue);
  return static_cast<int>(dispatch(*Target, EventKind, Data, Phase));
}

int forwardRoutedMessages(unsigned Kind, ZQOpaqueMessageList *List,
                          void *UserData) {
  auto &Routes = *static_cast<const talvo::EventRoutes *>(UserData);
  // The conversion to ModuleVisitor must come before the pointer turns into void *, since
  // forwardEngineMessages casts it back to exactly that type and a base may lie at another
  // address.
  return forwardEngineMessages(Kind, List,
                               static_cast<ModuleVisitor *>(&Routes.root()));
}

} // namespace lzq
