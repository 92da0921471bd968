#include "driver/ActionFactory.h"

#include "autofix/RewriteActions.h"
#include "cli/Tool.h"
#include "driver/AnalysisActions.h"
#include "driver/ReportOption.h"
#include "driver/ProjectReportActions.h"

namespace talvo {

std::unique_ptr<VisitAction> createAction(Tool &TheTool, OutputStreams &MainStreams,
                                          VisitConfiguration &Configuration,
                                          TargetCompilerCache &Compilers) {
  switch (TheTool.arguments.getSubcommand()) {
  case Subcommand::Checks:
    return std::make_unique<ChecksOption>(TheTool, Configuration, Compilers);
  case Subcommand::Report:
    return std::make_unique<ReportOption>(TheTool, Configuration, Compilers);
  case Subcommand::Screening:
    return std::make_unique<ScreeningOption>(TheTool, Configuration, Compilers);
  case Subcommand::TechnicalDebt:
    return std::make_unique<TechnicalDebtOption>(TheTool, Configuration,
                                                 Compilers);
  case Subcommand::Roi:
    return std::make_unique<RoiOption>(TheTool, Configuration, Compilers);
  case Subcommand::Rewrite:
    return createRewriteAction(TheTool, MainStreams, Configuration, Compilers);
  default:
    return nullptr;
  }
}

} // namespace talvo
