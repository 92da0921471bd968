/*
 * Ties the two project reports to the shared visit: createVisitor hands a member container to a
 * collecting visitor and wraps that in the pipeline with all stages, and report later prints the
 * container, so it has results only once the visit has run.
 */
#include "driver/ProjectReportActions.h"

#include "checks/CheckTags.h"
#include "driver/VisitorPipeline.h"
#include "reports/RoiReport.h"
#include "reports/TechnicalDebtReport.h"
#include "results/CheckCollectionVisitors.h"
#include "results/TechnicalDebtVisitor.h"
#include "visitors/MakeVisitor.h"

#include "zq/Checks.h"

#include "llvm/ADT/STLExtras.h"

namespace talvo {

std::vector<ZQCheckID>
selectTechnicalDebtChecks(llvm::ArrayRef<ZQCheckID> Enabled) {
  static constexpr CheckTag DebtTags[] = {tags::Correctness, tags::Modern,
                                          tags::Portability, tags::Security};
  std::vector<ZQCheckID> Selected;
  for (ZQCheckID Id : Enabled)
    if (llvm::any_of(DebtTags, [Id](CheckTag Tag) {
          // One matching tag is enough, so a check tagged both modern and security is still added
          // once.
          return libzq_CheckID_isTaggedWith(Id, Tag) != 0;
        }))
      Selected.push_back(Id);
  return Selected;
}

VisitorPtr TechnicalDebtOption::createVisitor() {
  technicalDebtVisitor = makeVisitor<TechnicalDebtVisitor>(data);
  return composeVisitorPipeline(*this, technicalDebtVisitor, streams,
                                AllStages);
}

std::vector<ZQCheckID> TechnicalDebtOption::getCheckIds() {
  // Narrows the base class's selection and never adds to it.
  return selectTechnicalDebtChecks(AnalysisAction::getCheckIds());
}

void TechnicalDebtOption::report() {
  writeTechnicalDebtText(streams, data, stats, tool);
}

VisitorPtr RoiOption::createVisitor() {
  checkTableVisitor =
      makeVisitor<CheckTableVisitor>(checksReport.occurrences);
  return composeVisitorPipeline(*this, checkTableVisitor, streams, AllStages);
}

void RoiOption::report() {
  // RoiOption does not override getCheckIds, so this is the unnarrowed list of the base class.
  writeRoiText(streams, checksReport, getCheckIds(), stats, tool);
}

} // namespace talvo
