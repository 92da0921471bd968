// The report writer of the screening subcommand.
#ifndef TALVO_REPORTS_PROVISIONALREPORTS_H
#define TALVO_REPORTS_PROVISIONALREPORTS_H

#include "results/ProjectStatistics.h"

namespace talvo {

struct OutputStreams;
struct ChecksReport;
struct TalvoExecutionStats;
class Tool;

/// The screening report in the streams' format.
void writeScreeningText(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, const Tool &TheTool);

} // namespace talvo

#endif
