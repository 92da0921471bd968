// Writes a source file with the rewrites of a rewrite set applied: in place,
// to a new named file or to standard output. The source is only ever
// replaced as a whole, and only while it still has the content that was
// analysed.
#ifndef TALVO_AUTOFIX_REWRITTENSOURCEWRITER_H
#define TALVO_AUTOFIX_REWRITTENSOURCEWRITER_H

#include "support/AtomicFileWrite.h"

#include "llvm/ADT/StringRef.h"

#include "zq/zq.h"

namespace talvo {

struct OutputStreams;

/// The content a file had when it was analysed; null when unknown.
using AnalysedContent = const FileFingerprint *;

/// True when the source was replaced by its rewritten form.
bool applyRewritesInPlace(ZQOpaqueRewrites *Rewrites, llvm::StringRef Source,
                          AnalysedContent Analysed, OutputStreams &Streams);

/// True when the rewritten source was written to Output ("-" is standard
/// output). A named output is created anew; with Overwrite an existing file
/// is replaced as a whole.
bool applyRewritesToOutput(ZQOpaqueRewrites *Rewrites, llvm::StringRef Source,
                           llvm::StringRef Output, AnalysedContent Analysed,
                           bool Overwrite, OutputStreams &Streams);

/// Writes the source as it is to standard output, for a run that rewrote
/// nothing in it: "-o -" always gives the program's code. True when
/// written.
bool copySourceToStandardOutput(llvm::StringRef Source, OutputStreams &Streams);

/// Writes the source as it is to the named output, created anew (with
/// Overwrite an existing file is replaced as a whole), for a run that
/// rewrote nothing in it. True when written.
bool copySourceToOutput(llvm::StringRef Source, llvm::StringRef Output, bool Overwrite,
                        OutputStreams &Streams);

} // namespace talvo

#endif
