// The interface through which every report table describes its shape and
// its cells to the renderers.
#ifndef TALVO_REPORTS_TABULARCONTENTPROVIDER_H
#define TALVO_REPORTS_TABULARCONTENTPROVIDER_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <optional>

namespace talvo {

/// Renderers treat every value other than Left and Center as Right.
enum class TableAlignment : int32_t { Left = 0, Center = 1, Right = 2 };

/// A heading spanning the columns FirstColumn to LastColumn (inclusive).
struct ColumnGroup {
  llvm::StringRef title;
  /// Written in place of blanks when the title is padded to the span.
  char fill = ' ';
  uint64_t firstColumn = 0;
  uint64_t lastColumn = 0;
  TableAlignment alignment = TableAlignment::Left;
};

using ColumnGroupList = llvm::SmallVector<ColumnGroup, 2>;

/// Answers questions about one table and writes one cell at a time; it never
/// pads, aligns, shortens or separates anything. Column and row indices are
/// always in range. Returned texts stay valid until the next call.
class TabularContentProvider {
public:
  virtual ~TabularContentProvider();

  virtual uint64_t getColumnCount() = 0;
  /// Absent when the table has no group line.
  virtual std::optional<ColumnGroupList> getColumnGroups();
  virtual TableAlignment getHeaderAlignment(uint64_t Column);
  /// Plain one-line text: also the CSV header and the JSON key.
  virtual llvm::StringRef getColumnTitle(uint64_t Column) = 0;
  virtual uint64_t getMinimumColumnWidth(uint64_t Column);
  /// Empty for a column without legend line.
  virtual llvm::StringRef getColumnDescription(uint64_t Column);
  /// Total rows included.
  virtual uint64_t getRowCount() = 0;
  virtual TableAlignment getCellAlignment(uint64_t Column);
  /// Writes the cell's own text and nothing else; the same text each time.
  virtual void printCell(llvm::raw_ostream &OS, uint64_t Column,
                         uint64_t Row) = 0;
  /// True when a rule line follows the row.
  virtual bool hasSeparatorAfterRow(uint64_t Row);
  /// Written before the column: one blank, none before column 0.
  virtual llvm::StringRef getColumnSeparator(uint64_t Column);
  virtual llvm::StringRef getColumnSuffix(uint64_t Column);
  /// Empty (never shortened) or the one character at which an over-long
  /// cell of the column may be shortened.
  virtual llvm::StringRef getEllipsisSeparators(uint64_t Column);
};

} // namespace talvo

#endif
