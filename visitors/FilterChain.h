// Wraps a visitor in the filters that the command line asks for.
#ifndef TALVO_VISITORS_FILTERCHAIN_H
#define TALVO_VISITORS_FILTERCHAIN_H

#include "visitors/AnalyzerVisitor.h"

#include <vector>

namespace talvo {

class Tool;
struct OutputStreams;

/// From the library towards Visitor: repeated invocations (when asked),
/// inputs, --exclude, --lang, then code outside the invocation's inputs
/// (unless --analyze-included-files), then a check repeated at the same
/// places. Empty when Visitor is empty.
/// ExcludeMatched: the --exclude filters, in order, that already matched a
/// file before the visit (invocations they hold back never reach it).
VisitorPtr buildFilterChain(Tool &TheTool, VisitorPtr Visitor,
                            OutputStreams *Streams,
                            bool DropRepeatedInvocations,
                            const std::vector<bool> *ExcludeMatched = nullptr);

/// Which --exclude filters of a chain built by buildFilterChain matched a
/// file so far, in order; empty when the chain has no --exclude filter.
std::vector<bool> matchedExcludeFilters(const VisitorPtr &Chain);

} // namespace talvo

#endif
