#include "visitors/FilterChain.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "visitors/IncludeExcludeFilters.h"
#include "visitors/InvocationFilters.h"

namespace talvo {

VisitorPtr buildFilterChain(Tool &TheTool, VisitorPtr Visitor,
                            OutputStreams *Streams,
                            bool DropRepeatedInvocations) {
  if (!Visitor)
    return nullptr;
  VisitationOptions Options(TheTool.arguments);
  bool AnalyzeIncludedFiles = Options.analyzesIncludedFiles();
  if (!AnalyzeIncludedFiles)
    Visitor = std::make_shared<InvocationInputFilter>(std::move(Visitor));
  Visitor = std::make_shared<InvocationLanguageFilter>(std::move(Visitor),
                                                       Options.getLanguages());
  if (!Options.getExcludeFilters().empty()) {
    TrackedFilters Copies;
    appendFilterCopies(Options.getExcludeFilters(), Copies);
    Visitor = std::make_shared<ExcludeFilter>(
        std::move(Visitor), std::move(Copies), *Streams, AnalyzeIncludedFiles);
  }
  if (!Options.getInputFilters().empty()) {
    TrackedFilters Copies;
    appendFilterCopies(Options.getInputFilters(), Copies);
    Visitor = std::make_shared<IncludeFilter>(
        std::move(Visitor), std::move(Copies), *Streams,
        Options.includesInnerLoops(), AnalyzeIncludedFiles);
  }
  if (DropRepeatedInvocations)
    Visitor = std::make_shared<RepeatedInvocationsFilter>(std::move(Visitor));
  return Visitor;
}

} // namespace talvo
