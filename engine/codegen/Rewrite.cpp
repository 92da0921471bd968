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

// Whether an inserted text holds only C pragmas and comments, and whether
// one of the pragmas is an OpenMP one; the indentation of the first pragma.
struct PragmaBlock {
  bool Pragmas = false;
  bool OpenMP = false;
  std::string Indent;
};

PragmaBlock classify(const std::string &Text) {
  PragmaBlock B;
  size_t At = 0;
  bool Any = false;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    if (End == std::string::npos)
      End = Text.size();
    std::string Line = Text.substr(At, End - At);
    At = End + 1;
    size_t Code = Line.find_first_not_of(" \t");
    if (Code == std::string::npos || Line.compare(Code, 2, "//") == 0)
      continue;
    if (Line.compare(Code, 7, "#pragma") != 0)
      return {};
    size_t Word = Line.find_first_not_of(" \t", Code + 7);
    if (Word != std::string::npos && Line.compare(Word, 3, "omp") == 0)
      B.OpenMP = true;
    if (!Any)
      B.Indent = Line.substr(0, Code);
    Any = true;
  }
  B.Pragmas = Any;
  return B;
}

// Pragmas of two standards inserted before one C loop do not stack: a
// compiler that enables both wants the loop right after an OpenMP loop
// directive, and some reject the other one before it. The OpenMP ones are
// kept for compilers that enable OpenMP, the others for the rest.
void separateStandards(std::vector<Edit> &Edits) {
  std::vector<Edit> Out;
  for (size_t I = 0; I < Edits.size();) {
    size_t J = I;
    while (J < Edits.size() && Edits[J].Offset == Edits[I].Offset && Edits[J].Length == 0)
      ++J;
    std::string OpenMP, Other, Indent;
    bool Separate = J - I > 1;
    for (size_t K = I; K < J && Separate; ++K) {
      PragmaBlock B = classify(Edits[K].Text);
      Separate = B.Pragmas;
      (B.OpenMP ? OpenMP : Other) += Edits[K].Text;
      if (Indent.empty())
        Indent = B.Indent;
    }
    if (!Separate || OpenMP.empty() || Other.empty()) {
      for (size_t K = I; K < std::max(J, I + 1); ++K)
        Out.push_back(std::move(Edits[K]));
      I = std::max(J, I + 1);
      continue;
    }
    Out.push_back({Edits[I].Offset, 0,
                   Indent + "#if defined(_OPENMP)\n" + OpenMP + Indent + "#else\n" + Other +
                       Indent + "#endif\n"});
    I = J;
  }
  Edits = std::move(Out);
}

} // namespace

std::optional<std::string> applyEdits(const std::string &Text, std::vector<Edit> Edits) {
  sortEdits(Edits);
  separateStandards(Edits);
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
  std::vector<Edit> Applied = Edits;
  sortEdits(Applied);
  separateStandards(Applied);
  for (const Edit &E : Applied) {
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
