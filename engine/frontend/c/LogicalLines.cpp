// C source read as the preprocessor reads it.
#include "frontend/c/LogicalLines.h"

namespace zq {

// Joins each run of physical lines that backslashes continue into one text, and keeps the start of
// each piece so that an offset in that text can be traced back to the source.
std::vector<LogicalLine> logicalLinesOf(std::string_view Text) {
  std::vector<LogicalLine> Out;
  bool Continues = false;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view L = Text.substr(Pos, End - Pos);
    if (!L.empty() && L.back() == '\r')
      L.remove_suffix(1);
    bool Next = !L.empty() && L.back() == '\\';
    if (Next)
      L.remove_suffix(1);
    if (!Continues)
      Out.push_back({std::string(), Pos, {}});
    Out.back().Pieces.push_back({Out.back().Text.size(), Pos});
    Out.back().Text += L;
    Out.back().Text += ' ';
    Continues = Next;
    Pos = End + 1;
  }
  return Out;
}

size_t sourceOffsetOf(const LogicalLine &L, size_t At) {
  size_t Source = L.Offset;
  // Pieces ascend, so the last one starting at or before At wins. Source "a\", newline, "b" gives
  // the text "a b " with pieces (0, 0) and (2, 3), so offset 2 maps to 3.
  for (const auto &[InText, InSource] : L.Pieces)
    if (InText <= At)
      Source = InSource + (At - InText);
  return Source;
}

} // namespace zq
