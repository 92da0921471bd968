// Text tables whose first column is drawn as a tree: a heading line with the
// file path whenever the file changes, and one line per loop (or variable)
// indented by nesting depth with branch glyphs.
#ifndef TALVO_REPORTS_TREEINDENTATIONFORMAT_H
#define TALVO_REPORTS_TREEINDENTATIONFORMAT_H

#include "reports/TabularFormat.h"
#include "support/FilePosition.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct LoopSummaryRecord;

struct TreeEntry {
  int32_t level = 0;
  bool isLastSibling = false;
  bool parentContinues = false;
  bool arrow = false;
  bool headerOnly = false;
  bool showLocation = true;
  bool startsNewTree = false;
  std::optional<FilePosition> location;
};

class TreeIndentationFormat : public TabularFormat {
public:
  ~TreeIndentationFormat() override;

  virtual llvm::StringRef getLastBranchGlyph() const { return "`- "; }
  virtual llvm::StringRef getBranchGlyph() const { return "|- "; }
  virtual llvm::StringRef getContinuationGlyph() const { return "|  "; }
  virtual llvm::StringRef getBlankGlyph() const { return "   "; }
  virtual llvm::StringRef getArrowBranchGlyph() const { return "|-> "; }
  virtual llvm::StringRef getLastArrowBranchGlyph() const { return "`-> "; }

  std::vector<TreeEntry> entries;

protected:
  /// The index of the entry of table row Row: the Row-th entry that is not
  /// header-only; entries.size() when there is none.
  size_t findRowEntry(uint64_t Row) const;
  /// The glyph columns and branch glyph of entry Index, then its location.
  std::string buildEntryText(size_t Index, bool WithLocation) const;
};

/// Every entry is one table row.
class SingleElementTreeIndentationFormat : public TreeIndentationFormat {
public:
  void printCell(llvm::raw_ostream &OS, CellText &Text,
                 TabularContentProvider &Provider, uint64_t Row,
                 uint64_t Column, ColumnWidths &Widths) override;
};

/// Header-only entries print as lines above the rows that follow them.
class MultiElementTreeIndentationFormat : public TreeIndentationFormat {
public:
  void printCell(llvm::raw_ostream &OS, CellText &Text,
                 TabularContentProvider &Provider, uint64_t Row,
                 uint64_t Column, ColumnWidths &Widths) override;
};

/// True when Location is present and its path differs from Remembered,
/// which then becomes that path.
bool isNewFile(const std::optional<FilePosition> &Location,
               std::string &Remembered);
/// Sets isLastSibling and parentContinues of every entry.
void finalizeTreeEntries(std::vector<TreeEntry> &Entries);
/// One entry per loop, finalised.
void buildLoopTreeEntries(std::vector<TreeEntry> &Entries,
                          llvm::ArrayRef<LoopSummaryRecord> Loops);
/// Appends one row entry per (location, depth) and finalises the entries.
void appendTreeEntry(std::vector<TreeEntry> &Entries,
                     const std::optional<FilePosition> &Location, int32_t Level,
                     std::string &RememberedPath);
std::string buildTreePrefix(const TreeIndentationFormat &Format, size_t Index);
/// The file heading before entry Index, if any.
std::optional<std::string>
getTreeFileHeader(bool NotFirstRow, size_t Index,
                  const std::vector<TreeEntry> &Entries);

} // namespace talvo

#endif
