// The filters around the visitors of the rewrite actions.
#ifndef TALVO_AUTOFIX_REWRITEFILTERCHAIN_H
#define TALVO_AUTOFIX_REWRITEFILTERCHAIN_H

#include "support/TalvoFilter.h"
#include "visitors/AnalyzerVisitor.h"

#include "llvm/ADT/ArrayRef.h"

namespace talvo {

class Tool;
struct OutputStreams;

/// From the library towards Visitor: the include filter (or, under
/// --godmode, the exclude filter), repeated invocations, then code outside
/// the invocation's inputs (unless AnalyzesIncludedFiles). Empty when
/// Visitor is empty.
VisitorPtr buildRewriteFilterChain(VisitorPtr Visitor,
                                   llvm::ArrayRef<TalvoFilter> Inputs,
                                   llvm::ArrayRef<TalvoFilter> Excludes,
                                   OutputStreams &Streams, bool GodMode,
                                   bool IncludesInnerLoops,
                                   bool AnalyzesIncludedFiles);

/// The chain with the user's inputs widened to their whole files.
VisitorPtr buildWholeFileFilterChain(Tool &TheTool, VisitorPtr Visitor,
                                     OutputStreams &Streams,
                                     bool IncludesInnerLoops);

} // namespace talvo

#endif
