// Line layout of Fortran directives.
#include "codegen/FortranDirectiveLines.h"

#include <vector>

namespace zq {

namespace {

// Words of the directive text, split after commas and between clauses, so
// that a break never falls inside a name.
std::vector<std::string> pieces(std::string_view Text) {
  std::vector<std::string> Out;
  std::string Cur;
  int Depth = 0;
  for (char C : Text) {
    if (C == '(')
      ++Depth;
    else if (C == ')')
      --Depth;
    if (C == ' ' && !Cur.empty() && (Depth == 0 || Cur.back() == ',')) {
      Out.push_back(Cur);
      Cur.clear();
      continue;
    }
    Cur.push_back(C);
  }
  if (!Cur.empty())
    Out.push_back(Cur);
  return Out;
}

} // namespace

std::string fortranDirectiveLines(std::string_view Sentinel, std::string_view Text,
                                  std::string_view Indent, bool FixedForm) {
  // Fixed form: the sentinel in columns 1-5, a blank (or "&" when continued)
  // in column 6, at most 72 columns. Free form: any indentation, 132 columns,
  // a continued line ends in "&" and the next starts with the sentinel and "&".
  std::string Lead = FixedForm ? std::string(Sentinel) : std::string(Indent) + std::string(Sentinel);
  size_t Limit = FixedForm ? 72 : 132;
  std::string Out, Line = Lead;
  for (const std::string &P : pieces(Text)) {
    std::string Next = Line + " " + P;
    size_t Room = FixedForm ? Limit : Limit - 2; // " &"
    if (Line.size() > Lead.size() + 1 && Next.size() > Room) {
      Out += FixedForm ? Line + "\n" : Line + " &\n";
      Line = FixedForm ? std::string(Sentinel).substr(0, 5) + "&" : Lead + "&";
      Next = Line + " " + P;
    }
    Line = Next;
  }
  return Out + Line + "\n";
}

} // namespace zq
