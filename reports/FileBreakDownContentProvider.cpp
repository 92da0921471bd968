/*
 * Lays out a table from the files and metrics that a subclass supplies through its virtual
 * methods. File rows come first and the total row last; a concise table has just the total. Hiding
 * the target column moves the metrics one column to the left.
 */
#include "reports/FileBreakDownContentProvider.h"

namespace talvo {

uint64_t FileBreakDownContentProvider::getColumnCount() {
  return getMetricCount() + (showsTarget ? 1 : 0);
}

llvm::StringRef FileBreakDownContentProvider::getColumnTitle(uint64_t Column) {
  if (!showsTarget)
    return getMetricTitle(Column);
  return Column == 0 ? "Target" : getMetricTitle(Column - 1);
}

llvm::StringRef
FileBreakDownContentProvider::getColumnDescription(uint64_t Column) {
  if (!hasDescriptions) {
    hasDescriptions = false;
    for (uint64_t Metric = 0, E = getMetricCount(); Metric != E; ++Metric)
      if (!getMetricDescription(Metric).empty())
        hasDescriptions = true;
  }
  // Without any metric description the target column gets none either, so it never makes a legend
  // on its own.
  if (!*hasDescriptions)
    return "";
  if (!showsTarget)
    return getMetricDescription(Column);
  return Column == 0 ? "analyzed directory or source code file"
                     : getMetricDescription(Column - 1);
}

uint64_t FileBreakDownContentProvider::getRowCount() {
  return concise ? 1 : getFileCount() + 1;
}

bool FileBreakDownContentProvider::hasSeparatorAfterRow(uint64_t Row) {
  if (concise)
    return false;
  uint64_t Files = getFileCount();
  // The zero check keeps Files - 1 from wrapping around; with three files the line follows row 2.
  return Files != 0 && Row == Files - 1;
}

void FileBreakDownContentProvider::printCell(llvm::raw_ostream &OS,
                                             uint64_t Column, uint64_t Row) {
  // The cell printers count the file as column 0 even when it is hidden, so table column 0 then
  // becomes 1, which is metric 0.
  uint64_t MetricColumn = showsTarget ? Column : Column + 1;
  if (!concise && Row < getFileCount())
    printMetricCell(OS, MetricColumn, Row);
  else if (showsTarget && Column == 0)
    OS << getTotalLabel();
  else
    printTotalCell(OS, MetricColumn);
}

} // namespace talvo
