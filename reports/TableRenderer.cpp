/*
 * Turns a table described by a TabularContentProvider into fixed-width text, CSV or JSON. The text
 * path runs twice over the cells: computeColumnWidths prints them to a null stream to find the
 * widths, then printTableRows prints them for real through the same TabularFormat. CSV and JSON
 * ask the provider for its cells directly, so shortening and padding do not touch them. The
 * provider has to give the same text on both passes, or the columns no longer line up.
 */
#include "reports/TableRenderer.h"

#include "cli/Tool.h"
#include "reports/JsonReportWriter.h"
#include "support/ArgumentFlag.h"
#include "support/CsvField.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

namespace {

constexpr StringRef TrailingSpace = " \t\n\v\f\r";

// An in-memory stream starts with colours off, so the destination's setting is carried over;
// otherwise a provider that colours its cell would lose the colours.
void printCellInto(raw_ostream &OS, TabularContentProvider &Provider,
                   uint64_t Column, uint64_t Row, CellText &Text) {
  raw_svector_ostream Cell(Text);
  Cell.enable_colors(OS.colors_enabled());
  Provider.printCell(Cell, Column, Row);
}

// Separators and suffixes are copied as they are and only the cell widths become dashes, so widths
// 5 and 3 with the default separator give "----- ---".
void printRule(raw_ostream &OS, TabularContentProvider &Provider,
               const ColumnWidths &Widths) {
  for (uint64_t C = 0; C < Widths.size(); ++C) {
    OS << Provider.getColumnSeparator(C);
    for (uint64_t I = 0; I < Widths[C]; ++I)
      OS << '-';
    OS << Provider.getColumnSuffix(C);
  }
  OS << '\n';
}

// Cursor is the first column not yet covered. Groups therefore have to come in ascending order
// without overlap, with lastColumn inside Widths; columns between two groups are left blank.
void printGroupLine(raw_ostream &OS, TabularContentProvider &Provider,
                    const ColumnWidths &Widths,
                    const ColumnGroupList &Groups) {
  uint64_t Cursor = 0;
  for (const ColumnGroup &Group : Groups) {
    for (uint64_t K = Cursor; K < Group.firstColumn; ++K)
      OS.indent(Widths[K] + Provider.getColumnSeparator(K).size() +
                Provider.getColumnSuffix(K).size());
    StringRef FirstSeparator = Provider.getColumnSeparator(Group.firstColumn);
    StringRef LastSuffix = Provider.getColumnSuffix(Group.lastColumn);
    OS << FirstSeparator;
    uint64_t Span = 0;
    for (uint64_t K = Group.firstColumn; K <= Group.lastColumn; ++K)
      Span += Widths[K] + Provider.getColumnSeparator(K).size() +
              Provider.getColumnSuffix(K).size();
    // The outer separator and suffix are written literally, so they leave the span while the inner
    // ones stay. Columns 1 and 2 of widths 5 and 4 with one-blank separators sum to 11, less 1,
    // which leaves 10 = 5 + 1 + 4 for the title.
    Span -= FirstSeparator.size() + LastSuffix.size();
    printAligned(OS, Group.title, Span, Group.alignment, Group.fill);
    OS << LastSuffix;
    Cursor = Group.lastColumn + 1;
  }
  OS << '\n';
}

void printTableHeader(raw_ostream &OS, TabularContentProvider &Provider,
                      const ColumnWidths &Widths, bool WithRule) {
  if (std::optional<ColumnGroupList> Groups = Provider.getColumnGroups())
    printGroupLine(OS, Provider, Widths, *Groups);
  uint64_t Count = Widths.size();
  for (uint64_t C = 0; C < Count; ++C) {
    OS << Provider.getColumnSeparator(C);
    StringRef Suffix = Provider.getColumnSuffix(C);
    SmallString<64> Title;
    raw_svector_ostream TitleOS(Title);
    printAligned(TitleOS, Provider.getColumnTitle(C), Widths[C],
                 Provider.getHeaderAlignment(C));
    // Padding after the last title would only be trailing blanks. With a suffix it has to stay,
    // since it keeps the suffix in its place.
    if (C + 1 == Count && Suffix.empty())
      OS << StringRef(Title).rtrim(TrailingSpace);
    else
      OS << Title;
    OS << Suffix;
  }
  OS << '\n';
  if (WithRule)
    printRule(OS, Provider, Widths);
}

void printTableRows(raw_ostream &OS, TabularContentProvider &Provider,
                    const ColumnWidths &Widths, TabularFormat &Format) {
  uint64_t Rows = Provider.getRowCount();
  for (uint64_t R = 0; R < Rows; ++R) {
    // A fresh copy per row: a cell wider than its column, possible after the measured rows, raises
    // the width in this row only and leaves later rows and rules aligned with the header.
    ColumnWidths RowWidths = Widths;
    // The row is gathered in memory first because line breaks inside cells and trailing blanks can
    // only be handled once the row is complete.
    std::string Line;
    raw_string_ostream LineOS(Line);
    LineOS.enable_colors(OS.colors_enabled());
    for (uint64_t C = 0; C < RowWidths.size(); ++C) {
      LineOS << Provider.getColumnSeparator(C);
      CellText Text;
      printCellInto(OS, Provider, C, R, Text);
      Format.printCell(LineOS, Text, Provider, R, C, RowWidths);
      LineOS << Provider.getColumnSuffix(C);
    }
    SmallVector<StringRef, 4> Pieces;
    // A cell holding a line break splits the row, and the rest continues at the left edge of the
    // next line. Empty pieces are dropped, so doubled breaks leave no gap.
    StringRef(Line).split(Pieces, '\n', /*MaxSplit=*/-1, /*KeepEmpty=*/false);
    for (StringRef Piece : Pieces)
      OS << Piece.rtrim(TrailingSpace) << '\n';
    if (Provider.hasSeparatorAfterRow(R))
      printRule(OS, Provider, Widths);
  }
}

} // namespace

void printTableLegend(raw_ostream &OS, TabularContentProvider &Provider,
                      uint64_t Columns) {
  for (uint64_t C = 0; C < Columns; ++C) {
    StringRef Description = Provider.getColumnDescription(C);
    if (!Description.empty())
      OS << Provider.getColumnTitle(C) << " : " << Description << '\n';
  }
}

// A width starts as the larger of the title's byte length and the provider's minimum, and
// Format.printCell then raises it for wider cells. With title "Score", minimum 0 and a widest cell
// of 8 columns, the result is 8.
ColumnWidths computeColumnWidths(TabularContentProvider &Provider,
                                 TabularFormat &Format) {
  uint64_t Columns = Provider.getColumnCount();
  uint64_t Rows = Provider.getRowCount();
  ColumnWidths Widths(Columns, 0);
  for (uint64_t C = 0; C < Columns; ++C) {
    Widths[C] = std::max<uint64_t>(Provider.getColumnTitle(C).size(),
                                   Provider.getMinimumColumnWidth(C));
    // Rows 0 to 500 are measured, which bounds the cost of the extra pass on long tables.
    for (uint64_t R = 0; R < Rows && R < MeasuredRows; ++R) {
      CellText Text;
      raw_svector_ostream Cell(Text);
      Provider.printCell(Cell, C, R);
      // The text is discarded; what counts is that Format updates Widths. Using the real cell
      // printer means a shortened cell is measured at its shortened length.
      raw_null_ostream Scratch;
      Format.printCell(Scratch, Text, Provider, R, C, Widths);
    }
  }
  return Widths;
}

// NoHeader drops the group line, the titles and the rule together, so NoTitleRule matters only
// without it. The blank line before the legend comes even if no column has a description.
void printTextTable(raw_ostream &OS, TabularContentProvider &Provider,
                    TabularFormat &Format, uint32_t RenderFlags) {
  uint64_t Columns = Provider.getColumnCount();
  ColumnWidths Widths = computeColumnWidths(Provider, Format);
  if (!(RenderFlags & NoHeader))
    printTableHeader(OS, Provider, Widths, !(RenderFlags & NoTitleRule));
  printTableRows(OS, Provider, Widths, Format);
  if (!(RenderFlags & NoLegend)) {
    OS << '\n';
    printTableLegend(OS, Provider, Columns);
  }
}

void printTextTable(OutputStreams &Streams, TabularContentProvider &Provider,
                    TabularFormat &Format, uint32_t RenderFlags) {
  printTextTable(Streams.output, Provider, Format, RenderFlags);
}

// Format is dereferenced for text output, so it must not be null there. RenderFlags affect the
// text form alone.
void renderTable(OutputStreams &Streams, TabularContentProvider &Provider,
                 const Tool &TheTool, TabularFormat *Format,
                 uint32_t RenderFlags) {
  switch (Streams.format) {
  case OutputFormat::Text:
    printTextTable(Streams.output, Provider, *Format, RenderFlags);
    break;
  case OutputFormat::Json: {
    JsonReportWriter Writer;
    // The table is an attribute, so it has to be written between opening and closing the report.
    openJsonReportOnStream(Writer, TheTool.executionInfo, Streams.output,
                           Streams.flags & ArgumentFlag::Testable, 1);
    writeJsonDataTable(*Writer.json, Provider);
    closeJsonReport(Writer);
    break;
  }
  case OutputFormat::Csv:
    printCsvTable(Streams.output, Provider);
    break;
  case OutputFormat::Sarif:
  case OutputFormat::Html:
    break;
  }
}

void printCsvTable(raw_ostream &OS, TabularContentProvider &Provider) {
  uint64_t Columns = Provider.getColumnCount();
  // Field is taken by value because escapeCsvField changes it in place. The comma goes before each
  // field but the first, so no line ends in a stray one.
  auto PrintField = [&](uint64_t C, std::string Field) {
    escapeCsvField(Field);
    if (C != 0)
      OS << ',';
    OS << Field;
  };
  for (uint64_t C = 0; C < Columns; ++C)
    PrintField(C, Provider.getColumnTitle(C).str());
  OS << '\n';
  uint64_t Rows = Provider.getRowCount();
  for (uint64_t R = 0; R < Rows; ++R) {
    for (uint64_t C = 0; C < Columns; ++C) {
      std::string Cell;
      raw_string_ostream CellOS(Cell);
      Provider.printCell(CellOS, C, R);
      PrintField(C, std::move(Cell));
    }
    OS << '\n';
  }
}

// llvm::json expects valid UTF-8 in keys and strings, while paths and source text may hold
// arbitrary bytes.
std::string toJsonText(StringRef Text) {
  if (json::isUTF8(Text))
    return Text.str();
  return json::fixUTF8(Text);
}

// Needs an open JSON object, as it writes an attribute. Cells become strings even when they hold
// numbers, so a count of 12 is written as "12"; a table without rows gives an empty array.
void writeJsonDataTable(json::OStream &JSON, TabularContentProvider &Provider) {
  uint64_t Columns = Provider.getColumnCount();
  uint64_t Rows = Provider.getRowCount();
  JSON.attributeArray("DataTable", [&] {
    for (uint64_t R = 0; R < Rows; ++R) {
      JSON.object([&] {
        for (uint64_t C = 0; C < Columns; ++C) {
          std::string Cell;
          raw_string_ostream CellOS(Cell);
          Provider.printCell(CellOS, C, R);
          // The title's storage may be reused by printCell: copy it after.
          JSON.attribute(toJsonText(Provider.getColumnTitle(C)),
                         toJsonText(Cell));
        }
      });
    }
  });
}

} // namespace talvo
