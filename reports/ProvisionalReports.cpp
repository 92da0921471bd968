// A plain listing of the screening results, until the full report tables
// are in.
#include "reports/ProvisionalReports.h"

#include "checks/CheckCatalogue.h"
#include "driver/OutputStreams.h"
#include "results/ChecksReport.h"
#include "results/TalvoExecutionStats.h"

#include "zq/Checks.h"

#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

// A null text id becomes a visible placeholder, so that the line of the check still starts with a
// readable word.
StringRef textId(ZQCheckID Id) {
  const char *Text = libzq_CheckID_getTextID(Id);
  return Text ? StringRef(Text) : StringRef("<unknown>");
}

} // namespace

void writeScreeningText(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, const Tool &TheTool) {
  raw_ostream &OS = Streams.output;
  OS << "\nSCREENING\n\n";
  for (const auto &[Path, Record] : Statistics)
    OS << formatv("{0}: {1} lines of code, {2} checks\n", Path,
                  Record.linesOfCode, Record.numChecks);
  OS << "\nChecks:\n";
  // The ids run from 1 to 87 inclusive. The bound is fixed here, so a check with a higher id would
  // not be listed until it is raised. A check with zero occurrences gets no line.
  for (ZQCheckID Id = 1; Id <= 87; ++Id)
    if (int Count = Checks.countOccurrences(Id))
      OS << formatv("  {0} {1}: {2}\n", textId(Id), getCheckTitle(Id), Count);
}

} // namespace talvo
