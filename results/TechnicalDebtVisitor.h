// Collects the technical-debt data of a run: per-file scores from the
// checks reported in each file, and the functions and loops that hold a
// check or a legacy construct.
#ifndef TALVO_RESULTS_TECHNICALDEBTVISITOR_H
#define TALVO_RESULTS_TECHNICALDEBTVISITOR_H

#include "results/ProjectStatsVisitor.h"
#include "results/TechnicalDebtData.h"

#include "llvm/ADT/SmallVector.h"

namespace talvo {

class TechnicalDebtVisitor : public BaseProjectStatsVisitor {
public:
  explicit TechnicalDebtVisitor(TechnicalDebtData &Data)
      : BaseProjectStatsVisitor(VisitorKind::TechnicalDebt), data(&Data) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult exitInvocation() override;

  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "TechnicalDebt";
  }
  TechnicalDebtStatistics &getFileStatistics(llvm::StringRef Path) override;
  void addFileStatistics(llvm::StringRef Path) override;

private:
  /// Drops the pending legacy positions that lie strictly inside Scope;
  /// true when there was one.
  bool claimLegacyPositions(ZQOpaqueScope *Scope);

  /// Positions of legacy constructs that no loop or function has claimed.
  llvm::SmallVector<EngineHandle<ZQOpaquePosition>, 1> pendingLegacyPositions;
  /// One flag per open function and per open loop, innermost last.
  llvm::SmallVector<bool, 40> functionHasDebt;
  llvm::SmallVector<bool, 40> loopHasDebt;
  TechnicalDebtData *data;
};

} // namespace talvo

#endif
