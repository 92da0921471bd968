// The "Rewrites" section of the report document: the AutoFix results of
// the report run, grouped as parallelization, memory and modernization,
// each kind with its errors and its reports file by file.
#ifndef TALVO_REPORTS_REWRITESJSON_H
#define TALVO_REPORTS_REWRITESJSON_H

#include "autofix/ReportRewriteResults.h"

#include "llvm/Support/JSON.h"

namespace talvo {

struct OutputStreams;

/// Writes the members of the "Rewrites" object: "Parallelization",
/// "Memory" and "Modernization".
void writeRewritesJson(OutputStreams &Streams,
                       const ReportRewriteResults &Results,
                       llvm::json::OStream &JSON);

/// The object of one kind: "errors", then "reports" by visited file, then
/// the SIMD comparison table when the kind's rewrites were verified.
template <typename Report>
void writeRewriteResultsJson(OutputStreams *Streams,
                             const RewriteResults<Report> &Results,
                             llvm::json::OStream &JSON);

} // namespace talvo

#endif
