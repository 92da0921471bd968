// The compiler-efficiency report: per invocation the flags and the loops
// with the vectorization status of each compiler run, a summary over all
// loops, the legend and the compilers' own messages; text and JSON.
#ifndef TALVO_REPORTS_COMPILEREFFICIENCYREPORT_H
#define TALVO_REPORTS_COMPILEREFFICIENCYREPORT_H

#include "results/CompilerEfficiency.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/JSON.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

class JsonReportWriter;
class Tool;
struct OutputStreams;

struct VectorizationCounts {
  uint64_t notApplicable = 0;
  uint64_t notVectorized = 0;
  uint64_t vectorized = 0;
  uint64_t total() const { return notApplicable + notVectorized + vectorized; }
};

struct CompilerEfficiencySummary {
  CompilerEfficiencySummary(const TargetCompilerInfo &Current,
                            const TargetCompilerInfo &Suggested)
      : current(Current), suggested(Suggested) {}

  uint64_t loopCount = 0;
  CompilerRunResult current;
  VectorizationCounts currentCounts;
  CompilerRunResult suggested;
  VectorizationCounts suggestedCounts;
};

/// The merged runs and counts over all records; none without a record.
std::optional<CompilerEfficiencySummary>
summarizeCompilerEfficiency(llvm::ArrayRef<CompilerEfficiencyRecord> Records);

/// The legend lines of the vectorization statuses, without a final line
/// break.
llvm::StringRef getVectorizationStatusLegend();

/// The current and the suggested run of every record, record by record.
std::vector<const CompilerRunResult *>
collectCompilerRunLabels(llvm::ArrayRef<CompilerEfficiencyRecord> Records);
/// True when no run of any record has a vectorization status.
bool isVectorizationReportEmpty(
    llvm::ArrayRef<CompilerEfficiencyRecord> Records);

void writeCompilerEfficiencyJson(OutputStreams &Streams, Tool &TheTool,
                                 llvm::ArrayRef<CompilerEfficiencyRecord> Records,
                                 llvm::json::OStream &JSON);
void printCompilerEfficiencyReport(
    OutputStreams &Streams, Tool &TheTool,
    llvm::ArrayRef<CompilerEfficiencyRecord> Records);

} // namespace talvo

#endif
