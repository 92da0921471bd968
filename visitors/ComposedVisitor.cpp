/*
 * Hands every event to the inner visitor and returns its answer unchanged. A subclass overrides an
 * event to act on it and calls the version here to let it travel on; returning without that call
 * hides the event from everything further in. Handles and pointers are passed by reference, so a
 * change made by the inner visitor reaches the caller. The inner visitor is used without a test
 * and must not be null once events arrive.
 */
#include "visitors/ComposedVisitor.h"

namespace talvo {

VisitResult ComposedVisitor::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return inner->enterFunction(F);
}

// Enter and exit are forwarded independently of each other. A subclass that holds back one has to
// decide about the other itself, or the inner visitor sees an unmatched half.
VisitResult ComposedVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return inner->exitFunction(F);
}

VisitResult ComposedVisitor::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  return inner->enterScope(S);
}

VisitResult ComposedVisitor::exitScope(EngineHandle<ZQOpaqueScope> &S) {
  return inner->exitScope(S);
}

VisitResult
ComposedVisitor::enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return inner->enterAnalysisConfig(C);
}

VisitResult
ComposedVisitor::exitAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return inner->exitAnalysisConfig(C);
}

VisitResult ComposedVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return inner->enterAnalysis(A);
}

VisitResult ComposedVisitor::exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return inner->exitAnalysis(A);
}

VisitResult ComposedVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return inner->enterAnalyzedSection(S);
}

VisitResult ComposedVisitor::exitAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return inner->exitAnalyzedSection(S);
}

VisitResult ComposedVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&V) {
  return inner->visitUsedVariable(V);
}

// CompilerVectorizationReportFilter calls this for the checks it lets through and answers Continue
// itself for those it holds back.
VisitResult ComposedVisitor::visitCheck(ZQOpaqueCheck *&C) {
  return inner->visitCheck(C);
}

VisitResult ComposedVisitor::visitDirective(ZQOpaqueDirective *&D) {
  return inner->visitDirective(D);
}

// Replaces the version in AnalyzerVisitor that stores messages, so a decorator's own list stays
// empty unless a subclass fills it; the inner visitor gets the chance to keep them instead.
VisitResult
ComposedVisitor::visitMessages(uint32_t Kind,
                               EngineHandle<ZQOpaqueMessageList> &L) {
  return inner->visitMessages(Kind, L);
}

VisitResult ComposedVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  return inner->enterInvocation(I);
}

// The StringRef does not own its text, so a visitor that needs the path after the call should keep
// a copy.
VisitResult ComposedVisitor::visitInputFile(llvm::StringRef Path) {
  return inner->visitInputFile(Path);
}

VisitResult ComposedVisitor::beginFileAnalysis() {
  return inner->beginFileAnalysis();
}

VisitResult
ComposedVisitor::enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &C) {
  return inner->enterModuleConfig(C);
}

VisitResult ComposedVisitor::exitModuleConfig() {
  return inner->exitModuleConfig();
}

// Carries no invocation, so a visitor that needs details of it here must have noted them in
// enterInvocation.
VisitResult ComposedVisitor::exitInvocation() {
  return inner->exitInvocation();
}

VisitResult ComposedVisitor::visitModuleReport(ModuleResult &R) {
  return inner->visitModuleReport(R);
}

VisitResult ComposedVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  return inner->enterModule(M);
}

VisitResult ComposedVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  return inner->exitModule(M);
}

// The optional is passed on as it came: no value and a null pointer remain two different cases for
// the inner visitor.
VisitResult
ComposedVisitor::visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) {
  return inner->visitSkippedInvocation(I);
}

// The result is not const, so what the inner visitor changes in it is seen by the caller and by
// outer layers once this call returns.
VisitResult ComposedVisitor::visitModuleResult(ModuleResult &R) {
  return inner->visitModuleResult(R);
}

VisitResult ComposedVisitor::visitSaveFailure(llvm::StringRef Text) {
  return inner->visitSaveFailure(Text);
}

VisitResult ComposedVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  return inner->enterDependency(I);
}

// A dependency is entered with an invocation but left with a module, so the two events share no
// argument by which to match them.
VisitResult ComposedVisitor::exitDependency(EngineHandle<ZQOpaqueModule> &M) {
  return inner->exitDependency(M);
}

VisitResult ComposedVisitor::visitDependencyResult(ModuleResult &R) {
  return inner->visitDependencyResult(R);
}

VisitResult ComposedVisitor::enterPrescan(int Count) {
  return inner->enterPrescan(Count);
}

VisitResult ComposedVisitor::exitPrescan(int Count,
                                         EngineHandle<ZQOpaqueMessageList> &L) {
  return inner->exitPrescan(Count, L);
}

VisitResult ComposedVisitor::endPrescanTarget() {
  return inner->endPrescanTarget();
}

VisitResult ComposedVisitor::beginPrescanTarget() {
  return inner->beginPrescanTarget();
}

// The pointer is forwarded untested, so an inner visitor gets exactly what the caller gave.
VisitResult ComposedVisitor::enterFileParse(const char *Path) {
  return inner->enterFileParse(Path);
}

VisitResult ComposedVisitor::exitFileParse(PrescanParseResult R) {
  return inner->exitFileParse(R);
}

VisitResult ComposedVisitor::beginVisitation() {
  return inner->beginVisitation();
}

// A subclass with a closing summary can write it before this call to place it ahead of the inner
// visitor's, as CompilerVectorizationReportFilter does.
VisitResult ComposedVisitor::endVisitation() { return inner->endVisitation(); }

} // namespace talvo
