// Rendering a report table as a text table, CSV or a JSON "DataTable".
#ifndef TALVO_REPORTS_TABLERENDERER_H
#define TALVO_REPORTS_TABLERENDERER_H

#include "reports/TabularContentProvider.h"
#include "reports/TabularFormat.h"

#include "llvm/Support/JSON.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {

struct OutputStreams;
class Tool;

/// Bits of the render-flag word.
enum TableRenderFlag : uint32_t {
  NoHeader = 1,
  NoTitleRule = 2,
  NoLegend = 4,
  /// Read by the loop reports: no SUGGESTIONS block.
  NoSuggestions = 8,
};

/// Width measurement looks at this many rows at most.
inline constexpr uint64_t MeasuredRows = 501;

/// The widths that every cell of the first 501 rows needs through Format.
ColumnWidths computeColumnWidths(TabularContentProvider &Provider,
                                 TabularFormat &Format);

/// A fixed-width text table: group line, titles and rule, rows, legend.
void printTextTable(llvm::raw_ostream &OS, TabularContentProvider &Provider,
                    TabularFormat &Format, uint32_t RenderFlags);
/// The text table on the output stream of Streams, whatever their format.
void printTextTable(OutputStreams &Streams, TabularContentProvider &Provider,
                    TabularFormat &Format, uint32_t RenderFlags);
/// One line per column that has a description: title, " : ", description.
void printTableLegend(llvm::raw_ostream &OS, TabularContentProvider &Provider,
                      uint64_t Columns);
/// The table in the format of Streams on their output stream: a text table
/// through Format (which may be null for other formats), CSV, or a JSON
/// document holding "DataTable"; nothing for SARIF and HTML.
void renderTable(OutputStreams &Streams, TabularContentProvider &Provider,
                 const Tool &TheTool, TabularFormat *Format,
                 uint32_t RenderFlags);
/// Titles, then one line per row, each field escaped.
void printCsvTable(llvm::raw_ostream &OS, TabularContentProvider &Provider);
/// The attribute "DataTable": one object per row, keyed by column titles.
void writeJsonDataTable(llvm::json::OStream &JSON,
                        TabularContentProvider &Provider);

/// Text with every invalid UTF-8 sequence replaced by U+FFFD, fit for a
/// JSON string.
std::string toJsonText(llvm::StringRef Text);

} // namespace talvo

#endif
