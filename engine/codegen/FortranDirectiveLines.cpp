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

// Whether a line of a directive may break after Text[I]: after a comma, a
// colon, an opening parenthesis or a "+" that is no exponent's sign; never
// inside a name or a number.
bool breaksAfter(const std::string &Text, size_t I) {
  char C = Text[I];
  if (C == ',' || C == ':' || C == '(')
    return true;
  if (C != '+')
    return false;
  char Before = I > 0 ? Text[I - 1] : ' ';
  return !(Before == 'e' || Before == 'E' || Before == 'd' || Before == 'D');
}

// A piece longer than Room (one item of a clause, as
// "a(n+1:n+size_init)") cut where breaksAfter allows, each part at most
// Room long where a break allows it.
std::vector<std::string> cutToFit(const std::string &Piece, size_t Room) {
  std::vector<std::string> Out;
  size_t Begin = 0;
  while (Piece.size() - Begin > Room) {
    size_t Cut = std::string::npos;
    for (size_t I = Begin; I < Begin + Room; ++I)
      if (breaksAfter(Piece, I))
        Cut = I + 1;
    if (Cut == std::string::npos)
      break;
    Out.push_back(Piece.substr(Begin, Cut - Begin));
    Begin = Cut;
  }
  Out.push_back(Piece.substr(Begin));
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
  // What a continuation line holds after its sentinel, "&" and blank.
  std::string Continued = FixedForm ? std::string(Sentinel).substr(0, 5) + "&" : Lead + "&";
  size_t Room = FixedForm ? Limit : Limit - 2; // " &"
  std::vector<std::string> Pieces;
  for (std::string &P : pieces(Text))
    for (std::string &Part : cutToFit(P, Room - Continued.size() - 1))
      Pieces.push_back(std::move(Part));
  for (const std::string &P : Pieces) {
    std::string Next = Line + " " + P;
    if (Line.size() > Lead.size() + 1 && Next.size() > Room) {
      Out += FixedForm ? Line + "\n" : Line + " &\n";
      Line = Continued;
      Next = Line + " " + P;
    }
    Line = Next;
  }
  return Out + Line + "\n";
}

} // namespace zq
