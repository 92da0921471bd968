/*
 * Maps the parsed subcommand to a newly built action object, which the caller owns. createAction
 * switches on the subcommand; the diagnose subcommand has a second switch on its own kind, and
 * rewriting is left to createRewriteAction. Nothing is run here.
 */
#include "driver/ActionFactory.h"

#include "cli/Tool.h"
#include "driver/AnalysisActions.h"
#include "driver/DiagnoseActions.h"
#include "driver/ProjectReportActions.h"
#include "driver/ReportOption.h"
#include "driver/RewriteActions.h"

namespace talvo {

namespace {

// Gives the action classes one way to be built: each must derive from VisitAction and have a
// constructor that takes these three references. The result is returned as a pointer to the base
// class.
template <typename Action>
std::unique_ptr<VisitAction> make(Tool &TheTool,
                                  VisitConfiguration &Configuration,
                                  TargetCompilerCache &Compilers) {
  return std::make_unique<Action>(TheTool, Configuration, Compilers);
}

std::unique_ptr<VisitAction>
createDiagnoseAction(Tool &TheTool, VisitConfiguration &Configuration,
                     TargetCompilerCache &Compilers) {
  switch (TheTool.arguments.getDiagnoseKind()) {
  case DiagnoseKind::CompilerEfficiency:
    return make<CompilerEfficiencyOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::Datascoping:
    return make<DatascopingOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::Flops:
    return make<FLOPSOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::Summary:
    return make<SummaryOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::MemoryAccesses:
    return make<MemoryAccessesOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::MemoryFootprint:
    return make<MemoryFootprintOption>(TheTool, Configuration, Compilers);
  case DiagnoseKind::Support:
    return make<SupportOption>(TheTool, Configuration, Compilers);
  // An unlisted kind yields null, which createAction passes on unchanged, so a caller has to test
  // the result for diagnose as well.
  default:
    return nullptr;
  }
}

} // namespace

std::unique_ptr<VisitAction> createAction(Tool &TheTool, OutputStreams &MainStreams,
                                          VisitConfiguration &Configuration,
                                          TargetCompilerCache &Compilers) {
  switch (TheTool.arguments.getSubcommand()) {
  case Subcommand::Checks:
    return make<ChecksOption>(TheTool, Configuration, Compilers);
  case Subcommand::Report:
    return make<ReportOption>(TheTool, Configuration, Compilers);
  case Subcommand::Screening:
    return make<ScreeningOption>(TheTool, Configuration, Compilers);
  case Subcommand::TechnicalDebt:
    return make<TechnicalDebtOption>(TheTool, Configuration, Compilers);
  case Subcommand::Roi:
    return make<RoiOption>(TheTool, Configuration, Compilers);
  case Subcommand::Rewrite:
    // The only branch that needs MainStreams; the actions built by make do not receive it.
    return createRewriteAction(TheTool, MainStreams, Configuration, Compilers);
  case Subcommand::Dev:
    return make<DevelopmentOption>(TheTool, Configuration, Compilers);
  case Subcommand::Diagnose:
    return createDiagnoseAction(TheTool, Configuration, Compilers);
  // A new subcommand needs a case here, or it ends up as null like the unlisted ones.
  default:
    return nullptr;
  }
}

} // namespace talvo
