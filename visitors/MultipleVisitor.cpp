/*
 * Passes each event to a group of child visitors and folds their answers into one. The handlers go
 * through fanOut with the event's kind and level. An Enter answered with Continue pushes the set
 * of children that continued, events inside the element go only to the children in the top set,
 * and the matching Exit is sent to that same set and then pops it. This lets one child skip an
 * element while its siblings look inside. Enter and Exit must therefore come in nested pairs, with
 * no Exit for an element whose Enter was not answered with Continue.
 */
#include "visitors/MultipleVisitor.h"

#include "llvm/ADT/bit.h"

namespace talvo {

MultipleVisitor::MultipleVisitor(std::vector<VisitorPtr> Children,
                                 StopMode Mode)
    : AnalyzerVisitor(VisitorKind::Multiple), children(std::move(Children)),
      mode(Mode) {
  released = llvm::count(children, nullptr);
  // Words of 64 bits needed for one bit per child, rounded up and at least 1: 0 and 64 children
  // give 1, 65 give (65 + 63) / 64 = 2.
  setWords = std::max<size_t>(1, (children.size() + 63) / 64);
  // Only the first 64 children get bits in these masks: of the two fan-outs just fanOutOneWord
  // reads them, while a larger group tests each child in fanOut.
  for (size_t I = 0, E = std::min<size_t>(children.size(), 64); I != E; ++I) {
    if (!children[I])
      continue;
    uint64_t Bit = uint64_t(1) << I;
    liveChildren |= Bit;
    EventKindSet Kinds = children[I]->handledEvents();
    // Index 0 is EngineEventKind::None, under which messages, beginVisitation and endVisitation
    // are sent: every non-null child is entered there whatever handledEvents says, so that its
    // kinds cannot cost it these calls.
    for (size_t K = 0; K != actingChildren.size(); ++K)
      if (K == 0 || Kinds.contains(static_cast<EngineEventKind>(K)))
        actingChildren[K] |= Bit;
  }
}

EventKindSet MultipleVisitor::handledEvents() const {
  // With StopMode::WhenAll, a group whose children of an element have all
  // stopped skips the element's children even on kinds no child acts on.
  if (mode != StopMode::WhenAny)
    return EventKindSet::all();
  EventKindSet Kinds;
  for (const VisitorPtr &Child : children)
    if (Child)
      Kinds |= Child->handledEvents();
  return Kinds;
}

template <typename Fn>
VisitResult MultipleVisitor::fanOut(EngineEventKind Kind, Level Where,
                                    Fn &&Call) {
  if (setWords == 1)
    return fanOutOneWord(Kind, Where, Call);
  // The innermost set is the last setWords words of the stack; null means that no element is open
  // and all children take part. The pointer is last used before the append below, which may move
  // the storage.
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
  // Only an Enter answered with Continue pushes and only an Exit pops; Level::Single leaves the
  // stack alone. An Exit makes its calls with the element's own set still on top, since the set is
  // dropped after the loop.
  if (Where == Level::Enter && Answer == VisitResult::Continue)
    activeSets.append(Results.begin(), Results.end());
  else if (Where == Level::Exit && !activeSets.empty())
    activeSets.truncate(activeSets.size() - setWords);
  if (Answer == VisitResult::Stop)
    activeSets.clear();
  return Answer;
}

// The same for a group of at most 64 children, as groups are: a set is one
// word, kept in a register, and outside every element all children are in.
// A child that does not act on the kind would answer Continue and do nothing
// else: it is counted in without a call.
template <typename Fn>
VisitResult MultipleVisitor::fanOutOneWord(EngineEventKind Kind, Level Where,
                                           Fn &Call) {
  // All bits set stands for no open element; the mask with liveChildren then removes the bits that
  // belong to no child.
  const uint64_t Current = activeSets.empty() ? ~uint64_t(0) : activeSets.back();
  const uint64_t Acting = actingChildren[static_cast<size_t>(Kind)];
  // With current children 0b111 and acting children 0b010, Results starts as 0b101 and only child
  // 1 is called. Without their bits the other two would be shut out of the events inside the
  // element, which may be of kinds they do act on.
  uint64_t Results = Current & liveChildren & ~Acting;
  // Takes the set bits from the lowest up, so children are called in their order in the group.
  // Calls &= Calls - 1 clears the lowest set bit: 0b110 becomes 0b100, then 0.
  for (uint64_t Calls = Current & liveChildren & Acting; Calls;
       Calls &= Calls - 1) {
    unsigned I = llvm::countr_zero(Calls);
    if (callChild(I, Call))
      Results |= uint64_t(1) << I;
  }
  VisitResult Answer = combineResults(Results != 0);
  if (Where == Level::Enter && Answer == VisitResult::Continue)
    activeSets.push_back(Results);
  else if (Where == Level::Exit && !activeSets.empty())
    activeSets.pop_back();
  if (Answer == VisitResult::Stop)
    activeSets.clear();
  return Answer;
}

// If the second of three children skips the function, the pushed set is 0b101: the events inside
// reach the first and the third, and so does exitFunction.
VisitResult MultipleVisitor::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return fanOut(EngineEventKind::Function, Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterFunction(F); });
}

VisitResult MultipleVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  return fanOut(EngineEventKind::Function, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitFunction(F); });
}

VisitResult MultipleVisitor::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  return fanOut(EngineEventKind::Scope, Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterScope(S); });
}

VisitResult MultipleVisitor::exitScope(EngineHandle<ZQOpaqueScope> &S) {
  return fanOut(EngineEventKind::Scope, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitScope(S); });
}

VisitResult
MultipleVisitor::enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return fanOut(EngineEventKind::AnalysisConfig, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterAnalysisConfig(C);
  });
}

VisitResult
MultipleVisitor::exitAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  return fanOut(EngineEventKind::AnalysisConfig, Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitAnalysisConfig(C);
  });
}

VisitResult MultipleVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return fanOut(EngineEventKind::Analysis, Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterAnalysis(A); });
}

VisitResult MultipleVisitor::exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &A) {
  return fanOut(EngineEventKind::Analysis, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitAnalysis(A); });
}

VisitResult MultipleVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return fanOut(EngineEventKind::AnalyzedSection, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterAnalyzedSection(S);
  });
}

VisitResult MultipleVisitor::exitAnalyzedSection(ZQOpaqueAnalyzedSection *&S) {
  return fanOut(EngineEventKind::AnalyzedSection, Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitAnalyzedSection(S);
  });
}

VisitResult MultipleVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&V) {
  return fanOut(EngineEventKind::UsedVariable, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitUsedVariable(V);
  });
}

VisitResult MultipleVisitor::visitCheck(ZQOpaqueCheck *&C) {
  return fanOut(EngineEventKind::Check, Level::Single,
                [&](AnalyzerVisitor &Child) { return Child.visitCheck(C); });
}

VisitResult MultipleVisitor::visitDirective(ZQOpaqueDirective *&D) {
  return fanOut(EngineEventKind::Directive, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitDirective(D);
  });
}

VisitResult
MultipleVisitor::visitMessages(uint32_t Kind,
                               EngineHandle<ZQOpaqueMessageList> &L) {
  return fanOut(EngineEventKind::None, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitMessages(Kind, L);
  });
}

// A child that answers SkipChildren, as RepeatedInvocationsCounter does to each invocation, is
// left out until the invocation ends, while its siblings go on.
VisitResult MultipleVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  return fanOut(EngineEventKind::Invocation, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterInvocation(I);
  });
}

VisitResult MultipleVisitor::visitInputFile(llvm::StringRef Path) {
  return fanOut(EngineEventKind::InputFile, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitInputFile(Path);
  });
}

VisitResult MultipleVisitor::beginFileAnalysis() {
  return fanOut(EngineEventKind::FileAnalysisStart, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.beginFileAnalysis();
  });
}

VisitResult
MultipleVisitor::enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &C) {
  return fanOut(EngineEventKind::ModuleConfig, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterModuleConfig(C);
  });
}

VisitResult MultipleVisitor::exitModuleConfig() {
  return fanOut(EngineEventKind::ModuleConfig, Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitModuleConfig();
  });
}

VisitResult MultipleVisitor::exitInvocation() {
  return fanOut(EngineEventKind::Invocation, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitInvocation(); });
}

VisitResult MultipleVisitor::visitModuleReport(ModuleResult &R) {
  return fanOut(EngineEventKind::ModuleReport, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitModuleReport(R);
  });
}

VisitResult MultipleVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(EngineEventKind::Module, Level::Enter,
                [&](AnalyzerVisitor &Child) { return Child.enterModule(M); });
}

VisitResult MultipleVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(EngineEventKind::Module, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitModule(M); });
}

VisitResult
MultipleVisitor::visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) {
  return fanOut(EngineEventKind::SkippedInvocation, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitSkippedInvocation(I);
  });
}

VisitResult MultipleVisitor::visitModuleResult(ModuleResult &R) {
  return fanOut(EngineEventKind::ModuleResult, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitModuleResult(R);
  });
}

VisitResult MultipleVisitor::visitSaveFailure(llvm::StringRef Text) {
  return fanOut(EngineEventKind::SaveFailure, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitSaveFailure(Text);
  });
}

// Single although named enter: exitDependency has its own kind and is Single too, so neither moves
// the stack, and one coming without the other cannot unbalance it.
VisitResult MultipleVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  return fanOut(EngineEventKind::Dependency, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.enterDependency(I);
  });
}

VisitResult MultipleVisitor::exitDependency(EngineHandle<ZQOpaqueModule> &M) {
  return fanOut(EngineEventKind::DependencyModule, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.exitDependency(M);
  });
}

VisitResult MultipleVisitor::visitDependencyResult(ModuleResult &R) {
  return fanOut(EngineEventKind::DependencyResult, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.visitDependencyResult(R);
  });
}

VisitResult MultipleVisitor::enterPrescan(int Count) {
  return fanOut(EngineEventKind::Prescan, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterPrescan(Count);
  });
}

VisitResult MultipleVisitor::exitPrescan(int Count,
                                         EngineHandle<ZQOpaqueMessageList> &L) {
  return fanOut(EngineEventKind::Prescan, Level::Exit, [&](AnalyzerVisitor &Child) {
    return Child.exitPrescan(Count, L);
  });
}

VisitResult MultipleVisitor::endPrescanTarget() {
  return fanOut(EngineEventKind::PrescanTargetEnd, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.endPrescanTarget();
  });
}

VisitResult MultipleVisitor::beginPrescanTarget() {
  return fanOut(EngineEventKind::PrescanTargetStart, Level::Single, [&](AnalyzerVisitor &Child) {
    return Child.beginPrescanTarget();
  });
}

// Each file parse pushes a set of its own, so a child that skips one file is back in for the next.
VisitResult MultipleVisitor::enterFileParse(const char *Path) {
  return fanOut(EngineEventKind::FileParse, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.enterFileParse(Path);
  });
}

VisitResult MultipleVisitor::exitFileParse(PrescanParseResult R) {
  return fanOut(EngineEventKind::FileParse, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.exitFileParse(R); });
}

// Treated as the Enter of the outermost element: the set pushed here lies under all later ones, so
// a child that does not answer Continue gets no further events, endVisitation included.
VisitResult MultipleVisitor::beginVisitation() {
  return fanOut(EngineEventKind::None, Level::Enter, [&](AnalyzerVisitor &Child) {
    return Child.beginVisitation();
  });
}

VisitResult MultipleVisitor::endVisitation() {
  return fanOut(EngineEventKind::None, Level::Exit,
                [&](AnalyzerVisitor &Child) { return Child.endVisitation(); });
}

// An empty list gives null, which callers must expect, and a single visitor is returned itself
// with no group around it, whatever Mode is.
VisitorPtr makeMultipleVisitor(llvm::ArrayRef<VisitorPtr> Visitors,
                               StopMode Mode) {
  if (Visitors.empty())
    return nullptr;
  if (Visitors.size() == 1)
    return Visitors.front();
  // A group that stops when any child stops, within one that does the same,
  // gives its children the same events as one group of all of them does, in
  // the same order: each event then goes through one group instead of a
  // nest of them.
  std::vector<VisitorPtr> Children;
  for (const VisitorPtr &Visitor : Visitors) {
    // The kind tells a group from other visitors, which makes the static_cast valid; a null entry
    // is kept as a child, and the constructor counts it as released.
    const auto *Group = Visitor && Visitor->getKind() == VisitorKind::Multiple
                            ? static_cast<const MultipleVisitor *>(Visitor.get())
                            : nullptr;
    // Under WhenAny, the list A, a WhenAny group of B and C, then D becomes the children A, B, C,
    // D. A WhenAll group stays one child because it combines its answers differently, and so does
    // a group whose depth is not 0.
    if (Mode == StopMode::WhenAny && Group && Group->getMode() == StopMode::WhenAny &&
        Group->getDepth() == 0)
      llvm::append_range(Children, Group->getChildren());
    else
      Children.push_back(Visitor);
  }
  return std::make_shared<MultipleVisitor>(std::move(Children), Mode);
}

} // namespace talvo
