#include "visitors/MultipleVisitor.h"

namespace talvo {

template <typename Fn>
VisitResult MultipleVisitor::fanOut(Level Kind, Fn &&Call) {
  if (setWords == 1)
    return fanOutOneWord(Kind, Call);
  const uint64_t *Current =
      activeSets.empty() ? nullptr : activeSets.end() - setWords;
  llvm::SmallVector<uint64_t, 1> Results(setWords, 0);
  bool AnyContinues = false;
  for (size_t I = 0, E = children.size(); I != E; ++I) {
    uint64_t Bit = uint64_t(1) << (I % 64);
    if (!children[I] || (Current && !(Current[I / 64] & Bit)))
      continue;
    if (callChild(I, Call)) {
      Results[I / 64] |= Bit;
      AnyContinues = true;
    }
  }
  VisitResult Answer = combineResults(AnyContinues);
  if (Kind == Level::Enter && Answer == VisitResult::Continue)
    activeSets.append(Results.begin(), Results.end());
  else if (Kind == Level::Exit && !activeSets.empty())
    activeSets.truncate(activeSets.size() - setWords);
  if (Answer == VisitResult::Stop)
    activeSets.clear();
  return Answer;
}

// The same for a group of at most 64 children, as groups are: a set is one
// word, kept in a register, and outside every element all children are in.
template <typename Fn>
VisitResult MultipleVisitor::fanOutOneWord(Level Kind, Fn &Call) {
  const uint64_t Current = activeSets.empty() ? ~uint64_t(0) : activeSets.back();
  uint64_t Results = 0;
  for (size_t I = 0, E = children.size(); I != E; ++I) {
    uint64_t Bit = uint64_t(1) << I;
    if (!(Current & Bit) || !children[I])
      continue;
    if (callChild(I, Call))
      Results |= Bit;
  }
  VisitResult Answer = combineResults(Results != 0);
  if (Kind == Level::Enter && Answer == VisitResult::Continue)
    activeSets.push_back(Results);
  else if (Kind == Level::Exit && !activeSets.empty())
    activeSets.pop_back();
  if (Answer == VisitResult::Stop)
    activeSets.clear();
  return Answer;
}

VisitResult MultipleVisitor::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return fanOut(Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterFunction(F); });
}

VisitResult MultipleVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitFunction(F); });
}

VisitResult MultipleVisitor::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  return fanOut(Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterScope(S); });
}

VisitResult MultipleVisitor::exitScope(EngineHandle<ZQOpaqueScope> &S) {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitScope(S); });
}

VisitResult
MultipleVisitor::enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterAnalysisConfig(C);
  });
}

VisitResult
MultipleVisitor::exitAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return fanOut(Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitAnalysisConfig(C);
  });
}

VisitResult MultipleVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return fanOut(Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterAnalysis(A); });
}

VisitResult MultipleVisitor::exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitAnalysis(A); });
}

VisitResult MultipleVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterAnalyzedSection(S);
  });
}

VisitResult MultipleVisitor::exitAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return fanOut(Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitAnalyzedSection(S);
  });
}

VisitResult MultipleVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&V) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitUsedVariable(V);
  });
}

VisitResult MultipleVisitor::visitCheck(ZQOpaqueCheck *&C) {
  return fanOut(Level::Single,
                [&](AnalyzerVisitor &Child) { return Child.visitCheck(C); });
}

VisitResult MultipleVisitor::visitDirective(ZQOpaqueDirective *&D) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitDirective(D);
  });
}

VisitResult
MultipleVisitor::visitMessages(uint32_t Kind,
                               EngineHandle<ZQOpaqueMessageList> &L) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitMessages(Kind, L);
  });
}

VisitResult MultipleVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterInvocation(I);
  });
}

VisitResult MultipleVisitor::visitInputFile(llvm::StringRef Path) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitInputFile(Path);
  });
}

VisitResult MultipleVisitor::beginFileAnalysis() {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.beginFileAnalysis();
  });
}

VisitResult
MultipleVisitor::enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &C) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterModuleConfig(C);
  });
}

VisitResult MultipleVisitor::exitModuleConfig() {
  return fanOut(Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitModuleConfig();
  });
}

VisitResult MultipleVisitor::exitInvocation() {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitInvocation(); });
}

VisitResult MultipleVisitor::visitModuleReport(ModuleResult &R) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitModuleReport(R);
  });
}

VisitResult MultipleVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterModule(M); });
}

VisitResult MultipleVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitModule(M); });
}

VisitResult
MultipleVisitor::visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitSkippedInvocation(I);
  });
}

VisitResult MultipleVisitor::visitModuleResult(ModuleResult &R) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitModuleResult(R);
  });
}

VisitResult MultipleVisitor::visitSaveFailure(llvm::StringRef Text) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitSaveFailure(Text);
  });
}

VisitResult MultipleVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.enterDependency(I);
  });
}

VisitResult MultipleVisitor::exitDependency(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.exitDependency(M);
  });
}

VisitResult MultipleVisitor::visitDependencyResult(ModuleResult &R) {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitDependencyResult(R);
  });
}

VisitResult MultipleVisitor::enterPrescan(int Count) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterPrescan(Count);
  });
}

VisitResult MultipleVisitor::exitPrescan(int Count,
                                         EngineHandle<ZQOpaqueMessageList> &L) {
  return fanOut(Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitPrescan(Count, L);
  });
}

VisitResult MultipleVisitor::endPrescanTarget() {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.endPrescanTarget();
  });
}

VisitResult MultipleVisitor::beginPrescanTarget() {
  return fanOut(Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.beginPrescanTarget();
  });
}

VisitResult MultipleVisitor::enterFileParse(const char *Path) {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterFileParse(Path);
  });
}

VisitResult MultipleVisitor::exitFileParse(PrescanParseResult R) {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitFileParse(R); });
}

VisitResult MultipleVisitor::beginVisitation() {
  return fanOut(Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.beginVisitation();
  });
}

VisitResult MultipleVisitor::endVisitation() {
  return fanOut(Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.endVisitation(); });
}

VisitorPtr makeMultipleVisitor(llvm::ArrayRef<VisitorPtr> Visitors,
                               StopMode Mode) {
  if (Visitors.empty())
    return nullptr;
  if (Visitors.size() == 1)
    return Visitors.front();
  return std::make_shared<MultipleVisitor>(
      std::vector<VisitorPtr>(Visitors.begin(), Visitors.end()), Mode);
}

} // namespace talvo
