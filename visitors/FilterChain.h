// Wraps a visitor in the filters that the command line asks for.
#ifndef TALVO_VISITORS_FILTERCHAIN_H
#define TALVO_VISITORS_FILTERCHAIN_H

#include "visitors/AnalyzerVisitor.h"

namespace talvo {

class Tool;
struct OutputStreams;

/// From the library towards Visitor: repeated invocations (when asked),
/// inputs, --exclude, --lang, then code outside the invocation's inputs
/// (unless --analyze-included-files). Empty when Visitor is empty.
VisitorPtr buildFilterChain(Tool &TheTool, VisitorPtr Visitor,
                            OutputStreams *Streams,
                            bool DropRepeatedInvocations);

} // namespace talvo

#endif
