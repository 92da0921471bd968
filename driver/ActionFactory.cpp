#include "driver/ActionFactory.h"

#include "autofix/RewriteActions.h"
#include "cli/Tool.h"
#include "driver/AnalysisActions.h"

namespace talvo {

std::unique_ptr<VisitAction> createAction(Tool &TheTool, OutputStreams &MainStreams,
                                          VisitConfiguration &Configuration,
                                          TargetCompilerCache &Compilers) {
  switch (TheTool.arguments.getSubcommand()) {
  case Subcommand::Checks:
    return std::make_unique<ChecksOption>(TheTool, Configuration, Compilers);
  case Subcommand::Screening:
    return std::make_unique<ScreeningOption>(TheTool, Configuration, Compilers);
  case Subcommand::Rewrite:
    return createRewriteAction(TheTool, MainStreams, Configuration, Compilers);
  default:
    return nullptr;
  }
}

} // namespace talvo
