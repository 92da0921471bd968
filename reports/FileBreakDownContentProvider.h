// A table of one row per file and a total row, over any set of per-file
// metrics; subclasses say what the files and the metrics are.
#ifndef TALVO_REPORTS_FILEBREAKDOWNCONTENTPROVIDER_H
#define TALVO_REPORTS_FILEBREAKDOWNCONTENTPROVIDER_H

#include "reports/TabularContentProvider.h"

#include <optional>

namespace talvo {

/// Columns: "Target" (the file, when shown) then one per metric. A concise
/// table holds the total row only.
class FileBreakDownContentProvider : public TabularContentProvider {
public:
  FileBreakDownContentProvider(bool ShowsTarget, bool Concise)
      : showsTarget(ShowsTarget), concise(Concise) {}

  uint64_t getColumnCount() override;
  llvm::StringRef getColumnTitle(uint64_t Column) override;
  llvm::StringRef getColumnDescription(uint64_t Column) override;
  uint64_t getRowCount() override;
  bool hasSeparatorAfterRow(uint64_t Row) override;
  void printCell(llvm::raw_ostream &OS, uint64_t Column,
                 uint64_t Row) override;

  virtual uint64_t getFileCount() = 0;
  virtual uint64_t getMetricCount() = 0;
  virtual llvm::StringRef getMetricTitle(uint64_t Metric) = 0;
  /// Empty for a metric without legend line.
  virtual llvm::StringRef getMetricDescription(uint64_t Metric) = 0;
  /// Column 0 is the file, column M + 1 metric M.
  virtual void printMetricCell(llvm::raw_ostream &OS, uint64_t Column,
                               uint64_t File) = 0;
  /// Numbered as printMetricCell; column 0 prints nothing.
  virtual void printTotalCell(llvm::raw_ostream &OS, uint64_t Column) = 0;
  /// The target cell of the total row, which names the files it sums.
  virtual llvm::StringRef getTotalLabel() { return "Total"; }

private:
  bool showsTarget;
  bool concise;
  /// Whether any metric has a description; decided on first use.
  std::optional<bool> hasDescriptions;
};

} // namespace talvo

#endif
