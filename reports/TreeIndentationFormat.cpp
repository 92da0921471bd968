/*
 * Turns a flat list of entries with nesting levels into the tree drawn in a table's first column.
 * Entries are appended first; one pass over the whole list then sets the sibling flags, because
 * each flag depends on what comes later. When a first cell is printed, the row number is mapped to
 * an entry and the flags select its glyphs. One printCell writes file headings above its rows, the
 * other above header-only entries.
 */
#include "reports/TreeIndentationFormat.h"

#include "results/LoopSummary.h"

#include "llvm/ADT/SmallVector.h"

namespace talvo {

TreeIndentationFormat::~TreeIndentationFormat() = default;

// A missing location leaves Remembered alone, so a located entry after the gap still belongs to
// the same tree if its path matches.
bool isNewFile(const std::optional<FilePosition> &Location,
               std::string &Remembered) {
  if (!Location || Location->getPath() == Remembered)
    return false;
  Remembered = Location->getPath().str();
  return true;
}

// Must run after the last append. Levels 0, 1, 1, 0 in one file give the second entry
// isLastSibling false and the third true, both with parentContinues true.
void finalizeTreeEntries(std::vector<TreeEntry> &Entries) {
  for (size_t I = 0; I < Entries.size(); ++I) {
    int32_t Level = Entries[I].level;
    bool Last = true;
    for (size_t J = I + 1; J < Entries.size(); ++J) {
      const TreeEntry &Next = Entries[J];
      // Deeper entries are descendants and are passed over; a shallower one or the start of
      // another file's tree ends the sibling group.
      if (Next.level < Level || Next.startsNewTree)
        break;
      if (Next.level == Level) {
        Last = false;
        break;
      }
    }
    Entries[I].isLastSibling = Last;
    bool Continues = false;
    // A later entry one level up means the parent has another sibling below, so its vertical line
    // must run past this entry. Level 0 has no such column.
    if (Level > 0)
      for (size_t J = I + 1; J < Entries.size(); ++J) {
        const TreeEntry &Next = Entries[J];
        if (Next.level < Level - 1 || Next.startsNewTree)
          break;
        if (Next.level == Level - 1) {
          Continues = true;
          break;
        }
      }
    Entries[I].parentContinues = Continues;
  }
}

// Leaves both sibling flags false until finalizeTreeEntries runs. The caller carries
// RememberedPath from one call to the next.
void appendTreeEntry(std::vector<TreeEntry> &Entries,
                     const std::optional<FilePosition> &Location, int32_t Level,
                     std::string &RememberedPath) {
  TreeEntry Entry;
  Entry.level = Level;
  Entry.startsNewTree = isNewFile(Location, RememberedPath);
  Entry.location = Location;
  Entries.push_back(std::move(Entry));
}

void buildLoopTreeEntries(std::vector<TreeEntry> &Entries,
                          llvm::ArrayRef<LoopSummaryRecord> Loops) {
  std::string Remembered;
  for (const LoopSummaryRecord &Loop : Loops)
    appendTreeEntry(Entries, Loop.location, Loop.depth, Remembered);
  finalizeTreeEntries(Entries);
}

std::string buildTreePrefix(const TreeIndentationFormat &Format,
                            size_t Index) {
  const std::vector<TreeEntry> &Entries = Format.entries;
  if (Entries.empty())
    return "";
  const TreeEntry &Entry = Entries[Index];
  llvm::SmallVector<llvm::StringRef, 8> Columns;
  if (Entry.level > 0 && Index > 0) {
    int32_t Target = Entry.level;
    // Walks back through the ancestors, collecting glyphs innermost first, which is why they are
    // joined in reverse. For levels 0, 1, 2 and Index 2, the entry itself gives the inner column
    // and lowers Target to 1; index 1 gives the outer column and Target 0 ends the walk. Stopping
    // at 1 keeps the unsigned K from wrapping.
    for (size_t K = Index; K >= 1; --K) {
      if (Entries[K].level <= Target) {
        Columns.push_back(Entries[K].parentContinues
                              ? Format.getContinuationGlyph()
                              : Format.getBlankGlyph());
        Target = Entries[K].level - 1;
        if (Target <= 0)
          break;
      }
    }
  }
  std::string Prefix;
  for (auto It = Columns.rbegin(); It != Columns.rend(); ++It)
    Prefix += It->str();
  if (Entry.arrow)
    Prefix += Entry.isLastSibling ? Format.getLastArrowBranchGlyph()
                                  : Format.getArrowBranchGlyph();
  else
    Prefix += Entry.isLastSibling ? Format.getLastBranchGlyph()
                                  : Format.getBranchGlyph();
  return Prefix;
}

std::optional<std::string>
getTreeFileHeader(bool NotFirstRow, size_t Index,
                  const std::vector<TreeEntry> &Entries) {
  const std::optional<FilePosition> &Location = Entries[Index].location;
  if (!NotFirstRow || Index == 0)
    return Location ? Location->getPath().str() : "<unknown_file>";
  // Only the entry directly before is compared, and a missing location on either side gives no
  // heading.
  const std::optional<FilePosition> &Previous = Entries[Index - 1].location;
  if (Previous && Location && Previous->getPath() != Location->getPath())
    return Location->getPath().str();
  return std::nullopt;
}

size_t TreeIndentationFormat::findRowEntry(uint64_t Row) const {
  uint64_t Seen = 0;
  for (size_t I = 0; I < entries.size(); ++I) {
    if (entries[I].headerOnly)
      continue;
    // With a header-only entry before each of two rows, row 1 passes over indexes 0 and 2 and
    // returns 3.
    if (Seen++ == Row)
      return I;
  }
  return entries.size();
}

std::string TreeIndentationFormat::buildEntryText(size_t Index,
                                                  bool WithLocation) const {
  std::string Text = buildTreePrefix(*this, Index);
  if (!WithLocation)
    return Text;
  llvm::raw_string_ostream OS(Text);
  if (entries[Index].location)
    entries[Index].location->printFunctionLocation(OS);
  else
    OS << "<invalid>";
  return Text;
}

void SingleElementTreeIndentationFormat::printCell(
    llvm::raw_ostream &OS, CellText &Text, TabularContentProvider &Provider,
    uint64_t Row, uint64_t Column, ColumnWidths &Widths) {
  size_t Entry = findRowEntry(Row);
  if (Entry == entries.size())
    return;
  // Later columns keep the given text. The heading belongs to column 0 alone, so it is written at
  // most once per row.
  if (Column > 0)
    return TabularFormat::printCell(OS, Text, Provider, Row, Column, Widths);
  if (std::optional<std::string> Header =
          getTreeFileHeader(Row > 0, Entry, entries))
    OS << *Header << "\n";
  CellText Cell(buildEntryText(Entry, /*WithLocation=*/true));
  TabularFormat::printCell(OS, Cell, Provider, Row, Column, Widths);
}

void MultiElementTreeIndentationFormat::printCell(
    llvm::raw_ostream &OS, CellText &Text, TabularContentProvider &Provider,
    uint64_t Row, uint64_t Column, ColumnWidths &Widths) {
  size_t Entry = findRowEntry(Row);
  if (Entry == entries.size())
    return;
  auto PrintHeaderEntry = [&](size_t K, bool RaiseWidth) {
    if (std::optional<std::string> Header =
            getTreeFileHeader(true, K, entries)) {
      OS << *Header << "\n";
      if (RaiseWidth && Header->size() > Widths[0])
        Widths[0] = Header->size();
    }
    CellText Line(buildEntryText(K, /*WithLocation=*/true));
    TabularFormat::printCell(OS, Line, Provider, Row, 0, Widths);
    OS << "\n";
  };
  if (Column > 0) {
    TabularFormat::printCell(OS, Text, Provider, Row, Column, Widths);
  } else {
    // Backs up to the start of the unbroken run of header-only entries above this row, then prints
    // them top down before the row's own cell.
    if (Entry > 0 && entries[Entry - 1].headerOnly) {
      size_t First = Entry - 1;
      while (First > 0 && entries[First - 1].headerOnly)
        --First;
      for (size_t K = First; K < Entry; ++K)
        PrintHeaderEntry(K, false);
    }
    CellText Cell(buildEntryText(Entry, entries[Entry].showLocation));
    TabularFormat::printCell(OS, Cell, Provider, Row, Column, Widths);
  }
  // Entries after the last row have no later row to print them, so the table's last cell does,
  // after ending its own line.
  if (Row + 1 == Provider.getRowCount() &&
      Column + 1 == Provider.getColumnCount() && Entry + 1 < entries.size()) {
    OS << "\n";
    for (size_t K = Entry + 1; K < entries.size(); ++K)
      PrintHeaderEntry(K, true);
  }
}

} // namespace talvo
