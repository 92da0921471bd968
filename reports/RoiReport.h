// The ROI report: the developer hours and the cost that the tool saves on
// the analysed code, with the calculation behind them; as text or as the
// JSON section "Roi Report".
#ifndef TALVO_REPORTS_ROIREPORT_H
#define TALVO_REPORTS_ROIREPORT_H

#include "reports/RoiModel.h"
#include "reports/TabularContentProvider.h"
#include "support/PluralizeAdapter.h"

#include "llvm/Support/FormatAdapters.h"

#include <vector>

namespace talvo {

class JsonReportWriter;
struct OutputStreams;
class Tool;

/// Writes a number with two decimals, without ".00", and "~0" for a
/// positive value that would print as 0.
class ShortFloatFormat : public llvm::FormatAdapter<double> {
public:
  explicit ShortFloatFormat(double Value) : FormatAdapter(std::move(Value)) {}
  void format(llvm::raw_ostream &OS, llvm::StringRef Style) override;
};

/// The short number, a blank and the noun, singular when the number
/// truncates to 1: "1.50 hour", "0.50 hours".
class ShortFloatPluralizeAdapter : public zq::PluralizeAdapter {
public:
  ShortFloatPluralizeAdapter(double Value, llvm::StringRef Singular);
  void format(llvm::raw_ostream &OS, llvm::StringRef Style) override;

private:
  double value;
};

/// A one-row table of the model with " | " between its columns.
class RoiSummaryContentProvider : public TabularContentProvider {
public:
  explicit RoiSummaryContentProvider(const RoiModel &Model) : model(&Model) {}
  uint64_t getRowCount() override { return 1; }
  llvm::StringRef getColumnSeparator(uint64_t Column) override;

protected:
  const RoiModel *model;
};

/// "Without Talvo", "With Talvo", "Hours saved".
class RoiImpactOnDevEffortContentProvider : public RoiSummaryContentProvider {
public:
  using RoiSummaryContentProvider::RoiSummaryContentProvider;
  uint64_t getColumnCount() override { return 3; }
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;
};

/// Developer hours, developers saved, salary and costs saved per year.
class RoiImpactOnCostSavingsContentProvider
    : public RoiSummaryContentProvider {
public:
  using RoiSummaryContentProvider::RoiSummaryContentProvider;
  uint64_t getColumnCount() override { return 4; }
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;
};

/// Enabled and reported checks and the items found per scope, and a total.
class RoiCheckersContentProvider : public TabularContentProvider {
public:
  explicit RoiCheckersContentProvider(const RoiModel &Model) : model(&Model) {}
  uint64_t getColumnCount() override { return 4; }
  std::optional<ColumnGroupList> getColumnGroups() override;
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  uint64_t getRowCount() override { return 4; }
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;
  bool hasSeparatorAfterRow(uint64_t Row) override { return Row == 2; }
  llvm::StringRef getColumnSeparator(uint64_t Column) override;
  llvm::StringRef getColumnSuffix(uint64_t Column) override;

private:
  const RoiModel *model;
};

/// The report in the streams' format (text or JSON; nothing for the
/// others) over the enabled check identifiers Ids.
void writeRoiText(OutputStreams &Streams, const ChecksReport &Report,
                  llvm::ArrayRef<ZQCheckID> Ids,
                  const TalvoExecutionStats &Stats, Tool &TheTool);

/// The attribute "Roi Report" of a JSON report.
void writeRoiJson(const ChecksReport &Report, llvm::ArrayRef<ZQCheckID> Ids,
                  const TalvoExecutionStats &Stats, Tool &TheTool,
                  JsonReportWriter &Writer);

} // namespace talvo

#endif
