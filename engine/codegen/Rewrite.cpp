// Applying edits to source text.
#include "model/Rewrite.h"

#include <algorithm>

namespace zq {

namespace {

void sortEdits(std::vector<Edit> &Edits) {
  // An insertion at the offset where a replacement begins goes before the
  // replaced text.
  std::stable_sort(Edits.begin(), Edits.end(), [](const Edit &A, const Edit &B) {
    return A.Offset != B.Offset ? A.Offset < B.Offset : (A.Length == 0 && B.Length != 0);
  });
}

} // namespace

std::optional<std::string> applyEdits(const std::string &Text, std::vector<Edit> Edits) {
  sortEdits(Edits);
  std::string Out;
  uint64_t Done = 0;
  for (const Edit &E : Edits) {
    if (E.Offset < Done || E.Offset + E.Length > Text.size())
      return std::nullopt;
    Out.append(Text, Done, E.Offset - Done);
    Out += E.Text;
    Done = E.Offset + E.Length;
  }
  Out.append(Text, Done, std::string::npos);
  return Out;
}

void adjustPosition(const std::string &Text, const std::vector<Edit> &Edits, unsigned &Line,
                    unsigned &Column) {
  // The offset of (Line, Column) in the original text.
  uint64_t Offset = 0;
  for (unsigned L = 1; L < Line && Offset < Text.size(); ++Offset)
    if (Text[Offset] == '\n')
      ++L;
  uint64_t LineStart = Offset;
  Offset += Column > 0 ? Column - 1 : 0;
  long long Lines = 0, Columns = 0;
  for (const Edit &E : Edits) {
    if (E.Offset > Offset || (E.Offset == Offset && E.Length > 0))
      continue;
    auto Removed = Text.substr(E.Offset, std::min<uint64_t>(E.Length, Text.size() - E.Offset));
    long long Added = std::count(E.Text.begin(), E.Text.end(), '\n');
    long long Gone = std::count(Removed.begin(), Removed.end(), '\n');
    Lines += Added - Gone;
    // Text inserted on the position's own line moves it right.
    if (E.Offset >= LineStart) {
      size_t LastBreak = E.Text.rfind('\n');
      if (LastBreak == std::string::npos)
        Columns += static_cast<long long>(E.Text.size()) - static_cast<long long>(E.Length);
      else
        Columns += static_cast<long long>(E.Text.size() - LastBreak - 1) -
                   static_cast<long long>(E.Offset - LineStart) - static_cast<long long>(E.Length);
    }
  }
  Line = static_cast<unsigned>(std::max<long long>(1, Line + Lines));
  Column = static_cast<unsigned>(std::max<long long>(1, Column + Columns));
}

} // namespace zq
