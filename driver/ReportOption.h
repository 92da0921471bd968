// The action of the report subcommand: one visit that collects every
// project report, written as one JSON document or as the HTML report that
// it then serves.
#ifndef TALVO_DRIVER_REPORTOPTION_H
#define TALVO_DRIVER_REPORTOPTION_H

#include "driver/VisitAction.h"
#include "reports/ReportResults.h"

namespace talvo {

class ReportOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;

  const ReportResults &getResults() const { return results; }

private:
  ReportResults results;
};

} // namespace talvo

#endif
