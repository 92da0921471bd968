// The screening report: the files per language, the checks per file and the
// rankings of the quality and optimization checks, with what to run next.
#ifndef TALVO_REPORTS_SCREENINGREPORT_H
#define TALVO_REPORTS_SCREENINGREPORT_H

#include "support/ColoredStream.h"
#include "reports/TabularContentProvider.h"
#include "results/ProjectStatistics.h"
#include "results/TalvoExecutionStats.h"

#include "zq/Common.h"

#include "llvm/ADT/STLFunctionalExtras.h"

#include <map>
#include <string>
#include <vector>

namespace talvo {

struct OutputStreams;
struct ChecksReport;
struct JsonReportWriter;
class Tool;

/// Every check identifier, ascending, that Predicate accepts (called once
/// per identifier, in that order).
std::vector<ZQCheckID>
enumerateCheckIds(llvm::function_ref<bool(ZQCheckID)> Predicate);

/// The files with checks, most checks first (files with equal counts in
/// the order the visit met them), and a total row.
class ScreeningContentProvider : public TabularContentProvider {
public:
  ScreeningContentProvider(const ProjectStatisticsMap &Statistics,
                           ColorMode Colors, bool FixedOutput);

  uint64_t getColumnCount() override { return 3; }
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  llvm::StringRef getColumnDescription(uint64_t Column) override;
  uint64_t getRowCount() override { return rows.size() + 1; }
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;
  bool hasSeparatorAfterRow(uint64_t Row) override;
  llvm::StringRef getEllipsisSeparators(uint64_t Column) override;

  const ProjectStatisticsMap &getRows() const { return rows; }
  /// The sum of the checks of every file.
  uint64_t getTotalChecks() const;

private:
  ColorMode colors;
  ProjectStatisticsMap rows;
  bool fixedOutput;
};

/// One row: the input files per source language and their total.
class ScreeningLanguageStatsContentProvider : public TabularContentProvider {
public:
  explicit ScreeningLanguageStatsContentProvider(
      const TalvoExecutionStats &Stats)
      : stats(&Stats) {}

  uint64_t getColumnCount() override { return 5; }
  std::optional<ColumnGroupList> getColumnGroups() override;
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  llvm::StringRef getColumnSuffix(uint64_t Column) override;
  uint64_t getRowCount() override { return 1; }
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;

private:
  const TalvoExecutionStats *stats;
};

/// The checks that occurred among those a predicate accepts, in ranking
/// order, and a total row.
class CheckersRankingContentProvider : public TabularContentProvider {
public:
  CheckersRankingContentProvider(const ChecksReport &Report, bool FixedOutput,
                                 bool ShowsCwe,
                                 llvm::function_ref<bool(ZQCheckID)> Predicate);

  uint64_t getColumnCount() override { return 6; }
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  uint64_t getRowCount() override { return rankedIds.size() + 1; }
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;
  bool hasSeparatorAfterRow(uint64_t Row) override;

  const std::vector<ZQCheckID> &getRankedIds() const { return rankedIds; }

private:
  const ChecksReport &report;
  std::vector<ZQCheckID> rankedIds;
  std::map<ZQCheckID, unsigned> autoFixCounts;
  bool showsCwe;
  /// The cell text of the last tag-list cell.
  std::string tagText;
};

/// The four tables of the report and a copy of the run's statistics.
struct ScreeningContentProviders {
  ScreeningContentProviders(const ProjectStatisticsMap &Statistics,
                            const ChecksReport &Report,
                            const TalvoExecutionStats &Stats,
                            const Tool &TheTool, bool FixedOutput);

  ScreeningContentProvider screening;
  ScreeningLanguageStatsContentProvider languages;
  CheckersRankingContentProvider qualityRanking;
  CheckersRankingContentProvider optimizationRanking;
  TalvoExecutionStats executionStats;
  bool fixedOutput;
};

/// The file the verbose suggestion names: the last one with the greatest
/// occurrences of L1, then L2, then L3 checks. Empty without files.
llvm::StringRef chooseExampleFile(const ProjectStatisticsMap &Statistics);

/// The screening report in the streams' format (text or JSON; nothing for
/// the others). False when the HTML report could not be written.
bool writeScreeningText(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, Tool &TheTool);

/// The attribute "Screening" of a JSON report.
void writeScreeningJson(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, const Tool &TheTool,
                        JsonReportWriter &Writer);

/// The members of one "Analysis Coverage" object.
void writeExecutionStatsJson(const ScreeningContentProviders &Holder,
                             JsonReportWriter &Writer);

} // namespace talvo

#endif
