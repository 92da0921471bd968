/*
 * Turns filter text into a file plus items and back again. parseFilter cuts at the first colon,
 * then hands each comma-separated piece to parseFilterItem; a single bad piece rejects the whole
 * filter. print rebuilds the same syntax from the stored fields.
 */
#include "support/TalvoFilter.h"

#include "support/FilePosition.h"
#include "support/PathCompare.h"

#include "llvm/ADT/StringSet.h"
#include "llvm/Support/Debug.h"
#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo {

TalvoFilter::TalvoFilter(StringRef File, SmallVector<FilterItem, 1> Items)
    : file(File), items(std::move(Items)) {}

raw_ostream &TalvoFilter::print(raw_ostream &OS) const {
  OS << file;
  for (size_t I = 0; I < items.size(); ++I) {
    OS << (I == 0 ? ':' : ',');
    const FilterItem &Item = items[I];
    if (!Item.position) {
      OS << Item.functionName;
      continue;
    }
    OS << Item.position->line;
    if (Item.position->column)
      OS << ':' << *Item.position->column;
  }
  return OS;
}

void TalvoFilter::dump() const { print(dbgs()); }

std::optional<FilterItem> parseFilterItem(StringRef Text) {
  if (Text.empty())
    return std::nullopt;
  auto [Head, Tail] = splitAtFirstColon(Text);
  FilterItem Item;
  // A lone word is tried as a function before a number, so "main" becomes a name while "12" goes
  // on to the line parser.
  if (Tail.empty() && startsWithIdentifierChar(Head)) {
    Item.functionName = Text;
    return Item;
  }
  std::optional<uint32_t> Line = parseDecimalUInt32(Head);
  if (!Line)
    return std::nullopt;
  LinePosition Position{*Line, std::nullopt};
  if (!Tail.empty()) {
    Position.column = parseDecimalUInt32(Tail);
    if (!Position.column)
      return std::nullopt;
  }
  Item.position = Position;
  return Item;
}

std::optional<TalvoFilter> parseFilter(StringRef Text) {
  auto [File, ItemList] = splitAtFirstColon(Text);
  if (File.empty())
    return std::nullopt;
  if (ItemList.empty())
    return TalvoFilter(File, {});

  SmallVector<StringRef, 4> Pieces;
  // Keeping empty pieces makes "a.c:1,,2" fail, since parseFilterItem refuses an empty item.
  ItemList.split(Pieces, ',', -1, /*KeepEmpty=*/true);
  SmallVector<FilterItem, 1> Items;
  for (StringRef Piece : Pieces) {
    std::optional<FilterItem> Item = parseFilterItem(Piece);
    if (!Item)
      return std::nullopt;
    Items.push_back(std::move(*Item));
  }
  // Items narrow a file; a directory takes none.
  bool IsDirectory = false;
  // A failed query, as for a file that doesn't exist, lets the filter through.
  if (!sys::fs::is_directory(File, IsDirectory) && IsDirectory)
    return std::nullopt;
  return TalvoFilter(File, std::move(Items));
}

unsigned countFilterFiles(ArrayRef<TalvoFilter> Filters) {
  StringSet<> Files;
  // Absolute paths make relative and absolute spellings count once.
  for (const TalvoFilter &Filter : Filters)
    Files.insert(makeAbsolutePath(Filter.file));
  return Files.size();
}

} // namespace talvo
