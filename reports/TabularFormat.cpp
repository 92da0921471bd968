/*
 * Prints one table cell: shortens it if allowed, pads it and records the width it needed. Limits
 * and padding count bytes while column widths count terminal columns, and printCell converts
 * between the two. The raised width is how the measuring pass of the renderer learns its column
 * sizes.
 */
#include "reports/TabularFormat.h"

#include "llvm/Support/Unicode.h"

using namespace llvm;

namespace talvo {

TabularFormat::~TabularFormat() = default;

bool elideMiddle(CellText &Text, StringRef Separator) {
  if (Separator.empty() || Text.size() <= MaxElidedCellBytes)
    return true;
  char S = Separator.front();
  SmallVector<StringRef, 16> Pieces;
  StringRef(Text).split(Pieces, S, /*MaxSplit=*/-1, /*KeepEmpty=*/true);
  size_t Last = Pieces.back().size();
  if (Pieces.size() == 1 || Last + 6 > MaxElidedCellBytes)
    return false;
  size_t Kept = Pieces.front().size();
  // Two separators and the five-byte marker join start and end. With a last piece of 20 bytes the
  // start may reach 42, as 20 + 42 + 8 = 70.
  if (Last + Kept + 8 > MaxElidedCellBytes)
    return false;
  // Extends the start piece by piece, stopping before the last one, which is added separately.
  for (size_t I = 1; I + 1 < Pieces.size(); ++I) {
    size_t End = Pieces[I].end() - Text.begin();
    if (Last + End + 8 > MaxElidedCellBytes)
      break;
    Kept = End;
  }
  // Pieces point into Text, so the result is built apart and moved in only at the end.
  CellText Result(StringRef(Text).take_front(Kept));
  Result.push_back(S);
  Result += "[...]";
  Result.push_back(S);
  Result += Pieces.back();
  Text = std::move(Result);
  return true;
}

uint64_t getDisplayWidth(StringRef Text) {
  int Width = sys::unicode::columnWidthUTF8(Text);
  return Width > 0 ? static_cast<uint64_t>(Width) : Text.size();
}

void printAligned(raw_ostream &OS, StringRef Text, uint64_t Width,
                  TableAlignment Alignment, char Fill) {
  if (Text.size() >= Width) {
    OS << Text;
    return;
  }
  uint64_t Padding = Width - Text.size();
  auto Pad = [&](uint64_t N) {
    for (uint64_t I = 0; I < N; ++I)
      OS << Fill;
  };
  switch (Alignment) {
  case TableAlignment::Left:
    OS << Text;
    Pad(Padding);
    break;
  case TableAlignment::Center:
    // An odd padding of 5 puts 2 before the text and 3 after it.
    Pad(Padding / 2);
    OS << Text;
    Pad(Padding - Padding / 2);
    break;
  default:
    Pad(Padding);
    OS << Text;
    break;
  }
}

void TabularFormat::printCell(raw_ostream &OS, CellText &Text,
                              TabularContentProvider &Provider, uint64_t Row,
                              uint64_t Column, ColumnWidths &Widths) {
  if (allowEllipsis) {
    StringRef Separator = Provider.getEllipsisSeparators(Column);
    if (!Separator.empty() && !elideMiddle(Text, Separator)) {
      // No separator gives a short enough form, so the end of the text is kept: 5 bytes of marker
      // and 65 of text make 70.
      CellText Tail("[...]");
      Tail += StringRef(Text).take_back(MaxElidedCellBytes - 5);
      Text = std::move(Tail);
    }
  }
  uint64_t Display = getDisplayWidth(Text);
  // printAligned counts bytes, so the surplus is added to the width. "é" has 2 bytes but 1 column:
  // in a column of 5 it is padded to 6 bytes, which show as 5 columns.
  uint64_t Excess = Text.size() - Display;
  printAligned(OS, Text, Widths[Column] + Excess,
               Provider.getCellAlignment(Column));
  if (Display > Widths[Column])
    Widths[Column] = Display;
}

} // namespace talvo
