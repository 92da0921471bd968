// The cell printer of text tables: shortening of over-long cells, display
// widths and padding.
#ifndef TALVO_REPORTS_TABULARFORMAT_H
#define TALVO_REPORTS_TABULARFORMAT_H

#include "reports/TabularContentProvider.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {

using ColumnWidths = llvm::SmallVector<uint64_t, 8>;
using CellText = llvm::SmallString<128>;

/// Cells longer than this are shortened in columns that allow it.
inline constexpr size_t MaxElidedCellBytes = 70;

class TabularFormat {
public:
  virtual ~TabularFormat();

  /// Writes one cell: shortens Text when allowed, pads it to its column
  /// by the column's alignment, and raises the column's width to what was
  /// written.
  virtual void printCell(llvm::raw_ostream &OS, CellText &Text,
                         TabularContentProvider &Provider, uint64_t Row,
                         uint64_t Column, ColumnWidths &Widths);

  /// Cleared under --no-ellipsis.
  bool allowEllipsis = true;
};

/// Shortens Text longer than 70 bytes to its longest start ending at a
/// Separator, "[...]" and its last piece: "/a/b/[...]/c.c". False when no
/// such form fits in 70 bytes; true (Text unchanged) when nothing needs to
/// be done.
bool elideMiddle(CellText &Text, llvm::StringRef Separator);

/// Terminal columns of Text: its Unicode column width when it is printable
/// UTF-8 of positive width, its byte length otherwise.
uint64_t getDisplayWidth(llvm::StringRef Text);

/// Writes Text padded with Fill to Width bytes: Left, text first; Center,
/// the larger half of the fill after the text; otherwise fill first. A text
/// at least Width long is written unchanged.
void printAligned(llvm::raw_ostream &OS, llvm::StringRef Text, uint64_t Width,
                  TableAlignment Alignment, char Fill = ' ');

} // namespace talvo

#endif
