/*
 * Wraps a rewrite visitor in filters from the inside out: each makeVisitor call takes over the
 * chain built so far, so the order of the steps is the nesting order. buildWholeFileFilterChain
 * reads the inputs, excludes and switches from the command line and leaves the wrapping to
 * buildRewriteFilterChain.
 */
#include "autofix/RewriteFilterChain.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "visitors/IncludeExcludeFilters.h"
#include "visitors/InvocationFilters.h"
#include "visitors/MakeVisitor.h"

namespace talvo {

VisitorPtr buildRewriteFilterChain(VisitorPtr Visitor,
                                   llvm::ArrayRef<TalvoFilter> Inputs,
                                   llvm::ArrayRef<TalvoFilter> Excludes,
                                   OutputStreams &Streams, bool GodMode,
                                   bool IncludesInnerLoops,
                                   bool AnalyzesIncludedFiles) {
  // The null test lets an empty Visitor reach the return below unwrapped; once wrapped it would no
  // longer look empty.
  if (Visitor && !AnalyzesIncludedFiles)
    Visitor = makeVisitor<InvocationInputFilter>(std::move(Visitor));
  if (!Visitor)
    return nullptr;
  Visitor = makeVisitor<RepeatedInvocationsFilter>(std::move(Visitor));
  // The filter gets copies because a caller's list may be shorter-lived than the chain, as
  // WholeFiles is below.
  TrackedFilters Copies;
  // At most one of the two is added: god mode ignores Inputs, normal mode ignores Excludes, and an
  // empty list adds neither.
  if (GodMode && !Excludes.empty()) {
    appendFilterCopies(Excludes, Copies);
    Visitor = makeVisitor<ExcludeFilter>(
        std::move(Visitor), std::move(Copies), Streams, AnalyzesIncludedFiles);
  } else if (!GodMode && !Inputs.empty()) {
    appendFilterCopies(Inputs, Copies);
    Visitor = makeVisitor<IncludeFilter>(std::move(Visitor),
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
  // Only the file part of each input is kept, so its line items no longer restrict the visit; an
  // input that parseFilter rejects is dropped.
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
