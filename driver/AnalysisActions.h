// The actions of the checks, screening and support reports: their result
// containers, the visitors that fill them, and their reports.
#ifndef TALVO_DRIVER_ANALYSISACTIONS_H
#define TALVO_DRIVER_ANALYSISACTIONS_H

#include "driver/VisitAction.h"
#include "results/ChecksReport.h"
#include "results/ProjectStatistics.h"
#include "results/SupportStatistics.h"

namespace talvo {

// Forward declarations are enough for the std::shared_ptr members below, which accept an
// incomplete type. Code that creates or dereferences one of these visitors needs its full
// definition.
class ChecksVisitor;
class CheckTableVisitor;
class LoopExampleVisitor;
class ProjectStatsVisitor;

class ChecksOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;
  void leaveResultsToExit() override;

  // Hands out a reference into the action, so the report is valid only as long as the action
  // lives; copy whatever must outlast it.
  const ChecksReport &getChecksReport() const { return checksReport; }
  const ProjectStatisticsMap &getStatistics() const { return statistics; }

private:
  std::shared_ptr<ChecksVisitor> checksVisitor;
  std::shared_ptr<CheckTableVisitor> checkTableVisitor;
  std::shared_ptr<LoopExampleVisitor> loopExampleVisitor;
  ChecksReport checksReport;
  ProjectStatisticsMap statistics;
};

class ScreeningOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;
  void leaveResultsToExit() override;

private:
  std::shared_ptr<ProjectStatsVisitor> projectStatsVisitor;
  std::shared_ptr<CheckTableVisitor> checkTableVisitor;
  std::shared_ptr<ChecksVisitor> checksVisitor;
  // Both result containers are private and have no accessor, unlike those of ChecksOption, so code
  // outside the class cannot read them.
  ChecksReport checksReport;
  ProjectStatisticsMap statistics;
};

/// diagnose --support: how far the analysis library took the project.
class SupportOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;
  void leaveResultsToExit() override;

  const SupportStatistics &getSupportStatistics() const { return support; }

private:
  SupportStatistics support;
  // Kept private without an accessor; getSupportStatistics() exposes the support figures alone.
  ChecksReport checksReport;
};

} // namespace talvo

#endif
