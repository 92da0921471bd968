// Blank and comment lines inside split free-form tokens.
#include "frontend/fortran/SplitContinuations.h"

#include <vector>

namespace zq {

namespace {

struct Line {
  std::string_view Text; // with its line end
  uint64_t Offset;       // in the original text
};

bool blank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

std::string_view code(std::string_view L) {
  size_t E = L.size();
  while (E > 0 && blank(L[E - 1]))
    --E;
  return L.substr(0, E);
}

// A line that a continuation may pass over: blank, or a comment that is no
// directive ("!$omp", "!$acc", a conditional "!$" line).
bool passable(std::string_view L) {
  size_t B = L.find_first_not_of(" \t\r\n");
  if (B == std::string_view::npos)
    return true;
  return L[B] == '!' && !(B + 1 < L.size() && L[B + 1] == '$');
}

// A line whose code ends with "&" right after a token character, with no
// comment on it: a '!' anywhere leaves the line as it is.
bool splitsAtEnd(std::string_view L) {
  std::string_view C = code(L);
  return C.size() >= 2 && C.back() == '&' && !blank(C[C.size() - 2]) &&
         C[C.size() - 2] != '&' && C.find('!') == std::string_view::npos;
}

// A line that goes on with the token: "&" first, a token character after.
bool resumesToken(std::string_view L) {
  size_t B = L.find_first_not_of(" \t");
  return B != std::string_view::npos && L[B] == '&' && B + 1 < L.size() && !blank(L[B + 1]) &&
         L[B + 1] != '!';
}

} // namespace

FreeFormText joinSplitFreeFormTokens(std::string_view Text) {
  FreeFormText Out;
  std::vector<Line> Lines;
  for (size_t B = 0; B < Text.size();) {
    size_t E = Text.find('\n', B);
    E = E == std::string_view::npos ? Text.size() : E + 1;
    Lines.push_back({Text.substr(B, E - B), B});
    B = E;
  }
  bool Moved = false;
  for (size_t I = 0; I + 1 < Lines.size(); ++I) {
    if (!splitsAtEnd(Lines[I].Text) || Lines[I].Text.back() != '\n')
      continue;
    size_t J = I + 1;
    while (J < Lines.size() && passable(Lines[J].Text) && !resumesToken(Lines[J].Text))
      ++J;
    if (J == I + 1 || J == Lines.size() || !resumesToken(Lines[J].Text) ||
        Lines[J].Text.back() != '\n')
      continue;
    // The completing line moves up; the lines between follow it.
    Line Completing = Lines[J];
    for (size_t K = J; K > I + 1; --K)
      Lines[K] = Lines[K - 1];
    Lines[I + 1] = Completing;
    Moved = true;
  }
  if (!Moved) {
    Out.Text = std::string(Text);
    return Out;
  }
  Out.Text.reserve(Text.size());
  uint64_t Expected = 0;
  for (const Line &L : Lines) {
    if (L.Offset != Expected || Out.Text.empty())
      Out.Offsets.add(Out.Text.size(), L.Offset);
    Out.Text += L.Text;
    Expected = L.Offset + L.Text.size();
  }
  return Out;
}

} // namespace zq
