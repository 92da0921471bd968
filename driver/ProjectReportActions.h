// The actions of the technical-debt and ROI subcommands: their result
// containers, the visitors that fill them, and their reports.
#ifndef TALVO_DRIVER_PROJECTREPORTACTIONS_H
#define TALVO_DRIVER_PROJECTREPORTACTIONS_H

#include "driver/VisitAction.h"
#include "results/ChecksReport.h"
#include "results/TechnicalDebtData.h"

namespace talvo {

class CheckTableVisitor;
class TechnicalDebtVisitor;

/// The enabled checks that count as technical debt: those tagged
/// correctness, modern, portability or security, in the order of Enabled.
std::vector<ZQCheckID> selectTechnicalDebtChecks(
    llvm::ArrayRef<ZQCheckID> Enabled);

class TechnicalDebtOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  std::vector<ZQCheckID> getCheckIds() override;
  void report() override;

  const TechnicalDebtData &getData() const { return data; }

private:
  std::shared_ptr<TechnicalDebtVisitor> technicalDebtVisitor;
  TechnicalDebtData data;
};

class RoiOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;

private:
  std::shared_ptr<CheckTableVisitor> checkTableVisitor;
  ChecksReport checksReport;
};

} // namespace talvo

#endif
