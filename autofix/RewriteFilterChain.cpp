#include "autofix/RewriteFilterChain.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "visitors/IncludeExcludeFilters.h"
#include "visitors/InvocationFilters.h"

namespace talvo {

VisitorPtr buildRewriteFilterChain(VisitorPtr Visitor,
                                   llvm::ArrayRef<TalvoFilter> Inputs,
                                   llvm::ArrayRef<TalvoFilter> Excludes,
                                   OutputStreams &Streams, bool GodMode,
                                   bool IncludesInnerLoops,
                                   bool AnalyzesIncludedFiles) {
  if (Visitor && !AnalyzesIncludedFiles)
    Visitor = std::make_shared<InvocationInputFilter>(std::move(Visitor));
  if (!Visitor)
    return nullptr;
  Visitor = std::make_shared<RepeatedInvocationsFilter>(std::move(Visitor));
  TrackedFilters Copies;
  if (GodMode && !Excludes.empty()) {
    appendFilterCopies(Excludes, Copies);
    Visitor = std::make_shared<ExcludeFilter>(
        std::move(Visitor), std::move(Copies), Streams, AnalyzesIncludedFiles);
  } else if (!GodMode && !Inputs.empty()) {
    appendFilterCopies(Inputs, Copies);
    Visitor = std::make_shared<IncludeFilter>(std::move(Visitor),
                                              std::move(Copies), Streams,
                                              IncludesInnerLoops,
                                              AnalyzesIncludedFiles);
  }
  return Visitor;
}

VisitorPtr buildWholeFileFilterChain(Tool &TheTool, VisitorPtr Visitor,
                                     OutputStreams &Streams,
                                     bool IncludesInnerLoops) {
  VisitationOptions Options(TheTool.arguments);
  std::vector<TalvoFilter> WholeFiles;
  for (const TalvoFilter &Input : Options.getInputFilters())
    if (std::optional<TalvoFilter> File = parseFilter(Input.getFile()))
      WholeFiles.push_back(std::move(*File));
  return buildRewriteFilterChain(std::move(Visitor), WholeFiles,
                                 Options.getExcludeFilters(), Streams,
                                 TheTool.arguments.hasGodMode(),
                                 IncludesInnerLoops,
                                 Options.analyzesIncludedFiles());
}

} // namespace talvo
