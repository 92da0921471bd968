/*
 * Builds the chain from the inside out: each step hands the chain so far to a new filter as its
 * inner visitor, so the filter added last sees an event first. The marks of the exclude filters
 * can be read back from a chain in the same form in which buildFilterChain takes them.
 */
#include "visitors/FilterChain.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "visitors/IncludeExcludeFilters.h"
#include "visitors/InvocationFilters.h"
#include "visitors/MakeVisitor.h"
#include "visitors/RepeatedChecksFilter.h"

namespace talvo {

VisitorPtr buildFilterChain(Tool &TheTool, VisitorPtr Visitor,
                            OutputStreams *Streams,
                            bool DropRepeatedInvocations,
                            const std::vector<bool> *ExcludeMatched) {
  if (!Visitor)
    return nullptr;
  VisitationOptions Options(TheTool.arguments);
  bool AnalyzeIncludedFiles = Options.analyzesIncludedFiles();
  Visitor = makeVisitor<RepeatedChecksFilter>(std::move(Visitor));
  if (!AnalyzeIncludedFiles)
    Visitor = makeVisitor<InvocationInputFilter>(std::move(Visitor));
  Visitor = makeVisitor<InvocationLanguageFilter>(std::move(Visitor),
                                                       Options.getLanguages());
  if (!Options.getExcludeFilters().empty()) {
    TrackedFilters Copies;
    appendFilterCopies(Options.getExcludeFilters(), Copies);
    // Marks are matched to filters by index, and the shorter list sets the limit: two marks for
    // three filters leave the third unmatched.
    for (size_t I = 0; ExcludeMatched && I < Copies.size() &&
                       I < ExcludeMatched->size();
         ++I)
      Copies[I].matched = (*ExcludeMatched)[I];
    Visitor = makeVisitor<ExcludeFilter>(
        std::move(Visitor), std::move(Copies), *Streams, AnalyzeIncludedFiles);
  }
  if (!Options.getInputFilters().empty()) {
    TrackedFilters Copies;
    appendFilterCopies(Options.getInputFilters(), Copies);
    // Streams is dereferenced only for include and exclude filters, so it may be null only when
    // the command line has neither.
    Visitor = makeVisitor<IncludeFilter>(
        std::move(Visitor), std::move(Copies), *Streams,
        Options.includesInnerLoops(), AnalyzeIncludedFiles);
  }
  if (DropRepeatedInvocations)
    Visitor = makeVisitor<RepeatedInvocationsFilter>(std::move(Visitor));
  return Visitor;
}

std::vector<bool> matchedExcludeFilters(const VisitorPtr &Chain) {
  std::vector<bool> Matched;
  const AnalyzerVisitor *Link = Chain.get();
  while (Link) {
    if (Link->getKind() == VisitorKind::ExcludeFilter) {
      for (const TrackedFilter &Tracked :
           static_cast<const ExcludeFilter *>(Link)->getFilters())
        Matched.push_back(Tracked.matched);
      break;
    }
    // Only these filters stand outside the --exclude filter.
    bool Outer = Link->getKind() == VisitorKind::IncludeFilter ||
                 Link->getKind() == VisitorKind::RepeatedInvocationsFilter;
    // The cast holds because both outer kinds are composed visitors. Another kind ends the search
    // with an empty result, so a new filter placed outside ExcludeFilter must be added to Outer.
    Link = Outer ? static_cast<const ComposedVisitor *>(Link)->getInner().get()
                 : nullptr;
  }
  return Matched;
}

} // namespace talvo
