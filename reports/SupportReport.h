// The support report: how far the analysis library took each invocation,
// file, function and loop, the unsupported features it met, and which
// reported checks have usable AutoFix variants.
#ifndef TALVO_REPORTS_SUPPORTREPORT_H
#define TALVO_REPORTS_SUPPORTREPORT_H

#include "results/ChecksReport.h"
#include "results/SupportStatistics.h"

#include "llvm/Support/JSON.h"

namespace talvo {

class Tool;
struct OutputStreams;

void printSupportReport(OutputStreams &Streams, Tool &TheTool,
                        const SupportStatistics &Statistics,
                        const ChecksReport &Checks);
/// The "Support" attribute of a JSON document.
void writeSupportJson(const SupportStatistics &Statistics,
                      const ChecksReport &Checks, llvm::json::OStream &JSON,
                      llvm::StringRef CommandName);

} // namespace talvo

#endif
