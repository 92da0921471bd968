// The report writers of the checks and screening subcommands.
#ifndef TALVO_REPORTS_PROVISIONALREPORTS_H
#define TALVO_REPORTS_PROVISIONALREPORTS_H

#include "results/ProjectStatistics.h"

namespace talvo {

struct OutputStreams;
struct ChecksReport;
struct TalvoExecutionStats;
struct TimeSpan;
class Tool;

/// The checks report in the streams' format.
void writeChecksText(OutputStreams &Streams,
                     const ProjectStatisticsMap &Statistics,
                     const ChecksReport &Checks,
                     const TalvoExecutionStats &Stats,
                     const TimeSpan &AnalysisTime, const Tool &TheTool);

/// The screening report in the streams' format.
void writeScreeningText(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, const Tool &TheTool);

} // namespace talvo

#endif
