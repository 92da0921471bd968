// The technical-debt report: the total score with the affected files,
// functions and loops, the score per file, and the kinds of legacy
// constructs found; as text or as the JSON section "Technical Debt".
#ifndef TALVO_REPORTS_TECHNICALDEBTREPORT_H
#define TALVO_REPORTS_TECHNICALDEBTREPORT_H

#include "reports/FileBreakDownContentProvider.h"
#include "results/TalvoExecutionStats.h"
#include "results/TechnicalDebtData.h"

#include <string>
#include <utility>
#include <vector>

namespace talvo {

class JsonReportWriter;
struct OutputStreams;
class Tool;

/// One row: the total score and the affected files, functions and loops.
class TotalTechnicalDebtContentProvider : public TabularContentProvider {
public:
  TotalTechnicalDebtContentProvider(uint64_t TotalScore,
                                    const TechnicalDebtData &Data)
      : totalScore(TotalScore), data(&Data) {}

  uint64_t getColumnCount() override { return 4; }
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  uint64_t getRowCount() override { return 1; }
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;

private:
  uint64_t totalScore;
  const TechnicalDebtData *data;
};

using TechnicalDebtRow = std::pair<std::string, TechnicalDebtStatistics>;

/// Lines of code, analysis time, checks and score per file, highest score
/// first, and their totals.
class BreakdownTechnicalDebtContentProvider
    : public FileBreakDownContentProvider {
public:
  BreakdownTechnicalDebtContentProvider(bool Concise,
                                        const TechnicalDebtStatistics &Totals,
                                        bool FixedOutput,
                                        std::vector<TechnicalDebtRow> Rows)
      : FileBreakDownContentProvider(!Concise, Concise), totals(Totals),
        fixedOutput(FixedOutput), rows(std::move(Rows)) {}

  uint64_t getFileCount() override { return rows.size(); }
  uint64_t getMetricCount() override { return 4; }
  llvm::StringRef getMetricTitle(uint64_t Metric) override;
  llvm::StringRef getMetricDescription(uint64_t) override { return ""; }
  void printMetricCell(llvm::raw_ostream &OS, uint64_t Column,
                       uint64_t File) override;
  void printTotalCell(llvm::raw_ostream &OS, uint64_t Column) override;
  llvm::StringRef getTotalLabel() override;

  const std::vector<TechnicalDebtRow> &getRows() const { return rows; }

private:
  TechnicalDebtStatistics totals;
  /// Durations print as in the test-friendly mode.
  bool fixedOutput;
  std::vector<TechnicalDebtRow> rows;
};

struct TechnicalDebtProviders {
  TotalTechnicalDebtContentProvider total;
  BreakdownTechnicalDebtContentProvider breakdown;
  /// The sums over the analysed files: a file the library could not
  /// analyse has lines but no checks, score or time of its own.
  TechnicalDebtStatistics totals;
};

/// Both tables of the report. Files come highest score first, files with
/// equal scores by path. A concise breakdown holds the total row only.
TechnicalDebtProviders makeTechnicalDebtProviders(const TechnicalDebtData &Data,
                                                  bool Concise,
                                                  bool FixedOutput);
/// The same, concise unless --verbose, with the streams' test-friendly
/// durations.
TechnicalDebtProviders makeTechnicalDebtProviders(OutputStreams &Streams,
                                                  const TechnicalDebtData &Data,
                                                  Tool &TheTool);

/// The report in the streams' format (text or JSON; nothing for the
/// others).
void writeTechnicalDebtText(OutputStreams &Streams,
                            const TechnicalDebtData &Data,
                            const TalvoExecutionStats &Stats, Tool &TheTool);

/// The attribute "Technical Debt" of a JSON report.
void writeTechnicalDebtJson(OutputStreams &Streams,
                            const TechnicalDebtData &Data, Tool &TheTool,
                            JsonReportWriter &Writer);

} // namespace talvo

#endif
