// A decorator: holds an inner visitor and passes every event on to it
// unchanged; filters and printers override only the events they act on.
#ifndef TALVO_VISITORS_COMPOSEDVISITOR_H
#define TALVO_VISITORS_COMPOSEDVISITOR_H

#include "visitors/AnalyzerVisitor.h"

namespace talvo {

// Decorators can be nested: the outermost sees an event first and each decides whether it goes
// further in. An event added to the visitor interface needs an override here too; without one it
// would stop at this layer in the inherited handler and never reach the inner visitor.
class ComposedVisitor : public AnalyzerVisitor {
public:
  // Takes a share in the inner visitor, which therefore lives at least as long as this one holds
  // it.
  ComposedVisitor(VisitorKind Kind, VisitorPtr Inner)
      : AnalyzerVisitor(Kind), inner(std::move(Inner)) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) override;
  VisitResult
  exitAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) override;
  VisitResult enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) override;
  VisitResult exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) override;
  VisitResult enterAnalyzedSection(ZQOpaqueAnalyzedSection *&S) override;
  VisitResult exitAnalyzedSection(ZQOpaqueAnalyzedSection *&S) override;
  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&V) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult visitDirective(ZQOpaqueDirective *&D) override;
  VisitResult visitMessages(uint32_t Kind,
                            EngineHandle<ZQOpaqueMessageList> &L) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult beginFileAnalysis() override;
  VisitResult enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &C) override;
  VisitResult exitModuleConfig() override;
  VisitResult exitInvocation() override;
  VisitResult visitModuleReport(ModuleResult &R) override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) override;
  VisitResult visitModuleResult(ModuleResult &R) override;
  VisitResult visitSaveFailure(llvm::StringRef Text) override;
  VisitResult enterDependency(ZQOpaqueInvocation *&I) override;
  VisitResult exitDependency(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;
  VisitResult enterPrescan(int Count) override;
  VisitResult exitPrescan(int Count,
                          EngineHandle<ZQOpaqueMessageList> &L) override;
  VisitResult endPrescanTarget() override;
  VisitResult beginPrescanTarget() override;
  VisitResult enterFileParse(const char *Path) override;
  VisitResult exitFileParse(PrescanParseResult R) override;
  VisitResult beginVisitation() override;
  VisitResult endVisitation() override;

  // The reference is to the member itself; copy the pointer to keep the inner visitor beyond the
  // life of this one.
  const VisitorPtr &getInner() const { return inner; }

  /// Its own kinds and those of the inner visitor.
  EventKindSet handledEvents() const override {
    // Asks the inner visitor on each call, so nested decorators add up their kinds from the inside
    // out. While ownEvents still has its default of all kinds, the union is all kinds as well,
    // whatever the inner visitor handles.
    return inner ? ownEvents | inner->handledEvents() : ownEvents;
  }
  // Lets a caller skip this layer for kinds it does not act on. If ownEvents holds the kind, the
  // answer is null and the event must be delivered here; otherwise it is the inner visitor, which
  // can be asked the same question in turn. A subclass that overrides a handler must therefore
  // have that kind in ownEvents, or its override can be bypassed.
  AnalyzerVisitor *passesOnTo(EngineEventKind Kind) const override {
    return ownEvents.contains(Kind) ? nullptr : inner.get();
  }

protected:
  // May be null for the two queries above, but not for the event handlers, which dereference it
  // directly.
  VisitorPtr inner;
};

} // namespace talvo

#endif
