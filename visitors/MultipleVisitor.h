// The fan-out visitor: passes every event to a group of children, keeps per
// nesting level which children still want the inside of the current
// element, and folds their answers into one.
#ifndef TALVO_VISITORS_MULTIPLEVISITOR_H
#define TALVO_VISITORS_MULTIPLEVISITOR_H

#include "visitors/AnalyzerVisitor.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace talvo {

enum class StopMode : uint8_t { WhenAll = 0, WhenAny = 1 };

/// Final: the kinds it acts on are its children's, which a subclass
/// overriding handlers would falsify.
class MultipleVisitor final : public AnalyzerVisitor {
public:
  MultipleVisitor(std::vector<VisitorPtr> Children, StopMode Mode);

  /// The kinds its children act on.
  EventKindSet handledEvents() const override;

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

  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Multiple";
  }

  /// Released children leave their slot empty.
  const std::vector<VisitorPtr> &getChildren() const { return children; }
  size_t getDepth() const { return activeSets.size() / setWords; }
  StopMode getMode() const { return mode; }

private:
  enum class Level { Enter, Exit, Single };

  template <typename Fn>
  VisitResult fanOut(EngineEventKind Kind, Level Where, Fn &&Call);
  template <typename Fn>
  VisitResult fanOutOneWord(EngineEventKind Kind, Level Where, Fn &Call);
  /// Calls child \p I; true when it continues. A child that stops is
  /// released.
  template <typename Fn> bool callChild(size_t I, Fn &Call) {
    switch (Call(*children[I])) {
    case VisitResult::Stop:
      children[I].reset();
      ++released;
      if (I < 64)
        liveChildren &= ~(uint64_t(1) << I);
      return false;
    case VisitResult::Continue:
      return true;
    case VisitResult::SkipChildren:
      return false;
    }
    return false;
  }
  VisitResult combineResults(bool AnyContinues) const {
    bool Stop = mode == StopMode::WhenAny ? released != 0
                                          : released == children.size();
    if (Stop)
      return VisitResult::Stop;
    return AnyContinues ? VisitResult::Continue : VisitResult::SkipChildren;
  }

  /// The result sets of the elements entered, innermost last: a set is
  /// setWords words, with one bit per child. Events are many and groups
  /// small, so a set is kept as plain words.
  llvm::SmallVector<uint64_t, 8> activeSets;
  std::vector<VisitorPtr> children;
  size_t setWords = 1;
  /// How many slots of children are empty.
  size_t released = 0;
  /// Of the first 64 children: those whose slot is not empty, and per event
  /// kind those that act on it (kind None: the calls that are no event, to
  /// all).
  uint64_t liveChildren = 0;
  std::array<uint64_t, static_cast<size_t>(EngineEventKind::FileParse) + 1>
      actingChildren{};
  StopMode mode;
};

/// No visitor: empty; one: that visitor itself; more: a new group, which
/// takes in the children of groups among them that stop as it does when
/// any child stops.
VisitorPtr makeMultipleVisitor(llvm::ArrayRef<VisitorPtr> Visitors,
                               StopMode Mode = StopMode::WhenAny);

} // namespace talvo

#endif
