/*
 * Finds the OpenMP and OpenACC directives that govern a loop and turns them into searchable words
 * and clauses. loopDirective walks up from the loop's first line, gathers the block of directive
 * lines, joins continuations, merges the directives that remain into one text and hands it to
 * parseClauses. The LoopDirective queries then answer from the parsed Words and Clauses without
 * going back to the source. directivesIn and directivesInside instead return raw directive texts
 * from a range of the file, unparsed. Offsets count bytes from the start of the text, and lines
 * and columns count from 1.
 */
#include "checks/LoopDirectives.h"
#include "model/NameChars.h"

#include <algorithm>
#include <cctype>

namespace zq {

namespace {

// Returns a view into the same storage, never a copy: fortranSentinel and loopDirective subtract
// data() pointers of the trimmed and untrimmed text to get columns. The cast is needed because
// std::isspace is undefined for negative char values.
std::string_view trim(std::string_view S) {
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front())))
    S.remove_prefix(1);
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back())))
    S.remove_suffix(1);
  return S;
}

std::string lower(std::string_view S) {
  std::string Out(S);
  for (char &C : Out)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Out;
}

// A source line with where it starts.
struct DirectiveLine {
  // A view into the source text, without its line ending, so the text must outlive it.
  std::string_view Text;
  uint64_t Offset = 0;
};

// The Fortran sentinel a line starts with ("!$omp", "c$acc" in column 1 of
// fixed form), as the length of the sentinel; 0 for other lines.
size_t fortranSentinel(std::string_view Raw) {
  std::string_view T = trim(Raw);
  // A letter or star counts as a comment mark only in column 1, hence the later test that trimming
  // removed nothing in front.
  bool FixedMark = !Raw.empty() && (Raw[0] == 'c' || Raw[0] == 'C' || Raw[0] == '*');
  if (T.size() < 5 || !(T[0] == '!' || (FixedMark && T.data() == Raw.data())) || T[1] != '$')
    return 0;
  std::string Word = lower(T.substr(2, 3));
  if (Word != "omp" && Word != "acc")
    return 0;
  // Leading blanks are included in the result: "  !$omp do" gives 7, so the text from "omp" starts
  // at 7 - 3 = 4 and the sentinel itself at 7 - 5 = 2.
  return static_cast<size_t>(T.data() - Raw.data()) + 5;
}

bool cPragma(std::string_view Raw) {
  std::string_view T = trim(Raw);
  if (T.empty() || T[0] != '#')
    return false;
  return trim(T.substr(1)).substr(0, 6) == "pragma";
}

// A preprocessor conditional (#ifdef _OPENMP ... #endif): code often keeps
// its directives under one, between the directive and its loop too.
bool conditionalLine(std::string_view Raw) {
  std::string_view T = trim(Raw);
  if (T.empty() || T[0] != '#')
    return false;
  T = trim(T.substr(1));
  // Takes the whole word, so "#if(X)" matches through "if" while "#include" does not.
  size_t N = 0;
  while (N < T.size() && isNameChar(T[N]))
    ++N;
  std::string_view Word = T.substr(0, N);
  return Word == "if" || Word == "ifdef" || Word == "ifndef" || Word == "elif" ||
         Word == "else" || Word == "endif";
}

bool endsWithBackslash(std::string_view Raw) {
  std::string_view T = trim(Raw);
  return !T.empty() && T.back() == '\\';
}

// The lines of Text above the line holding Offset, nearest first, read only
// as far up as they are asked for.
class LinesAbove {
public:
  LinesAbove(std::string_view Text, uint64_t Offset) : Text(Text) {
    // Searching from Offset - 1 finds the newline before the loop's line even when the loop starts
    // in column 1. Without such a newline there is no line above.
    size_t Start = Text.rfind('\n', Offset > 0 ? Offset - 1 : 0);
    Done = Start == std::string_view::npos || Offset == 0;
    End = Start; // the newline that ends the line above
  }

  /// The I-th line above (0: the nearest), or null above the first line.
  const DirectiveLine *at(size_t I) {
    // Lines are read once and kept in Read. Reading further may reallocate it, so a returned
    // pointer holds only until a call that asks for a higher I; the Text view inside stays good.
    while (Read.size() <= I && !Done) {
      // For "a\nb\nfor" with End at 3, the search from 2 finds the newline at 1, so the line is
      // "b" from offset 2 and End becomes 1. An End of 0 means the first line is empty, and End -
      // 1 would wrap around.
      size_t Begin = End == 0 ? 0 : Text.rfind('\n', End - 1);
      Begin = Begin == std::string_view::npos ? 0 : Begin + 1;
      if (End == 0)
        Begin = 0;
      std::string_view L = Text.substr(Begin, End - Begin);
      if (!L.empty() && L.back() == '\r')
        L.remove_suffix(1);
      Read.push_back({L, Begin});
      Done = Begin == 0;
      End = Begin - 1;
    }
    return I < Read.size() ? &Read[I] : nullptr;
  }

private:
  std::string_view Text;
  std::vector<DirectiveLine> Read;
  // Index of the newline ending the next line to read; meaningful only while Done is false.
  size_t End = 0;
  bool Done = true;
};

// Counts newlines from the start of the text, so its cost grows with Offset, which must not exceed
// the text's size. Used when the caller passes no LineTable.
unsigned lineNumberAt(std::string_view Text, uint64_t Offset) {
  return 1 + static_cast<unsigned>(std::count(Text.begin(), Text.begin() + Offset, '\n'));
}

// Reads the words and clauses of a joined directive text.
void parseClauses(LoopDirective &D, Language Lang) {
  std::string_view T = D.Text;
  size_t I = 0;
  while (I < T.size()) {
    if (!isNameChar(T[I])) {
      ++I;
      continue;
    }
    size_t B = I;
    while (I < T.size() && isNameChar(T[I]))
      ++I;
    std::string Word(T.substr(B, I - B));
    size_t J = I;
    while (J < T.size() && T[J] == ' ')
      ++J;
    if (J >= T.size() || T[J] != '(') {
      D.Words.push_back(Word);
      continue;
    }
    int Depth = 0;
    // Stops at the parenthesis matching the first one. If none matches, K reaches the end and the
    // argument is the rest of the text.
    size_t K = J;
    for (; K < T.size(); ++K) {
      if (T[K] == '(')
        ++Depth;
      else if (T[K] == ')' && --Depth == 0)
        break;
    }
    Clause C;
    C.Name = Word;
    C.Argument = std::string(trim(T.substr(J + 1, K - J - 1)));
    std::string_view List = C.Argument;
    if (Word == "reduction" || Word == "map" || Word == "task_reduction" ||
        Word == "in_reduction") {
      // Only a colon outside brackets ends the modifier: "tofrom: a[0:n]" has the modifier
      // "tofrom", while "a[0:n]" has none.
      int Nest = 0;
      for (size_t P = 0; P < List.size(); ++P) {
        char Ch = List[P];
        Nest += Ch == '(' || Ch == '[' ? 1 : Ch == ')' || Ch == ']' ? -1 : 0;
        if (Ch == ':' && Nest == 0) {
          C.Modifier = std::string(trim(List.substr(0, P)));
          List = List.substr(P + 1);
          break;
        }
      }
    }
    // List views C.Argument, so C may be moved into D.Clauses only after this loop. An item
    // "a[0:n]" splits into the name "a" and the section "[0:n]".
    for (const std::string &Item : splitTopLevel(List)) {
      std::string_view S = trim(Item);
      size_t N = 0;
      while (N < S.size() && isNameChar(S[N]))
        ++N;
      if (N == 0)
        continue;
      ClauseItem CI;
      CI.Name = Lang == LangFortran ? lower(S.substr(0, N)) : std::string(S.substr(0, N));
      CI.Section = std::string(trim(S.substr(N)));
      C.Items.push_back(std::move(CI));
    }
    D.Clauses.push_back(std::move(C));
    I = K < T.size() ? K + 1 : K;
  }
}

} // namespace

// Splits at commas outside parentheses and square brackets, trims the pieces and drops empty ones:
// "f(a,b), c" gives "f(a,b)" and "c".
std::vector<std::string> splitTopLevel(std::string_view Text) {
  std::vector<std::string> Out;
  int Depth = 0;
  size_t From = 0;
  for (size_t I = 0; I <= Text.size(); ++I) {
    // A comma imagined past the end flushes the last piece through the same branch as the others.
    char C = I < Text.size() ? Text[I] : ',';
    if (C == '(' || C == '[')
      ++Depth;
    else if (C == ')' || C == ']')
      --Depth;
    else if (C == ',' && Depth <= 0) {
      std::string_view Piece = trim(Text.substr(From, I - From));
      if (!Piece.empty())
        Out.emplace_back(Piece);
      From = I + 1;
    }
  }
  return Out;
}

// Exact, case-sensitive match against the bare words; a clause written with an argument is found
// through clauses() instead.
bool LoopDirective::has(std::string_view Word) const {
  return std::find(Words.begin(), Words.end(), Word) != Words.end();
}

// The pointers refer into this directive's Clauses, so they must not outlive it or a change to
// that vector.
std::vector<const Clause *> LoopDirective::clauses(std::string_view Name) const {
  std::vector<const Clause *> Out;
  for (const Clause &C : Clauses)
    if (C.Name == Name)
      Out.push_back(&C);
  return Out;
}

// Returns the first clause in directive order, whatever the order of Names, and null when no named
// clause lists the variable.
const Clause *LoopDirective::listing(const std::string &Var, Language Lang,
                                     std::initializer_list<std::string_view> Names) const {
  for (const Clause &C : Clauses) {
    if (std::find(Names.begin(), Names.end(), C.Name) == Names.end())
      continue;
    for (const ClauseItem &I : C.Items)
      if (sameName(Lang, I.Name, Var))
        return &C;
  }
  return nullptr;
}

// Also true for separate directives that loopDirective merged: "omp parallel" above "omp for"
// becomes "omp parallel omp for", which has both words.
bool LoopDirective::ompParallelLoop() const {
  return !Words.empty() && Words.front() == "omp" && has("parallel") &&
         (has("for") || has("do") || has("loop"));
}

// The first word decides which model's keywords count. A lone "acc loop" is not offloaded by this
// test.
bool LoopDirective::offloaded() const {
  if (Words.empty())
    return false;
  if (Words.front() == "omp")
    return has("target");
  return Words.front() == "acc" && (has("parallel") || has("kernels") || has("serial"));
}

// Matches whole names only, so "n" is not found in "private(nn)". The search covers everything
// after the first parenthesis, not just one clause's argument.
bool namesInDirectiveList(std::string_view Text, std::string_view Name) {
  size_t Open = Text.find('(');
  if (Open == std::string_view::npos || Name.empty())
    return false;
  for (size_t At = Text.find(Name, Open); At != std::string_view::npos;
       At = Text.find(Name, At + 1))
    if (!isNameChar(Text[At - 1]) &&
        (At + Name.size() == Text.size() || !isNameChar(Text[At + Name.size()])))
      return true;
  return false;
}

std::optional<LoopDirective> loopDirective(const ScopeNode &Loop, std::string_view Text,
                                           const LineTable *Lines) {
  if (!Loop.Begin.Valid || Loop.Begin.FileOffset > Text.size())
    return std::nullopt;
  bool Fortran = Loop.Lang == LangFortran;
  LinesAbove Read(Text, Loop.Begin.FileOffset);
  // The directive block: the lines above that are directives, their
  // continuations or blank, nearest first.
  size_t Count = 0;
  for (size_t I = 0; Read.at(I); ++I) {
    std::string_view L = Read.at(I)->Text;
    // A C continuation line carries no marker of its own; only the backslash on the line above it
    // tells. Fortran continuations repeat the sentinel and need no such look.
    const DirectiveLine *Up = Fortran ? nullptr : Read.at(I + 1);
    bool Continuation = Up && endsWithBackslash(Up->Text);
    bool Member = trim(L).empty() || Continuation || conditionalLine(L) ||
                  (Fortran ? fortranSentinel(L) > 0 : cPragma(L));
    if (!Member)
      break;
    Count = I + 1;
  }
  // Blank and conditional lines belong to the block only between directives, so those at its far
  // end are cut off. If nothing is left, the directive attached to the loop node is used instead.
  while (Count > 0 && (trim(Read.at(Count - 1)->Text).empty() ||
                       conditionalLine(Read.at(Count - 1)->Text)))
    --Count;
  if (Count == 0) {
    if (Loop.OperatorDirective.empty())
      return std::nullopt;
    LoopDirective D;
    D.Text = Loop.OperatorDirective;
    D.Where = Loop.OperatorDirectiveWhere;
    parseClauses(D, Loop.Lang);
    return D;
  }
  std::vector<DirectiveLine> Above;
  for (size_t I = 0; I < Count; ++I)
    Above.push_back(*Read.at(I));

  // Each directive's text, in source order.
  struct Piece {
    std::string Text;
    uint64_t Offset;
    unsigned Column;
  };
  std::vector<Piece> Pieces;
  bool Continues = false;
  // Above holds the nearest line first, so counting down visits the lines in source order, as
  // joining continuations requires.
  for (size_t I = Count; I-- > 0;) {
    std::string_view L = Above[I].Text;
    if (trim(L).empty()) {
      Continues = false;
      continue;
    }
    if (conditionalLine(L) && !Continues)
      continue;
    std::string_view Body;
    unsigned Column = 1;
    if (Fortran) {
      size_t S = fortranSentinel(L);
      Body = L.substr(S - 3); // keep "omp" / "acc"
      Column = static_cast<unsigned>(S - 5 + 1);
      // "!$omp&" continues the directive above, also where that line
      // does not end with '&' (fixed form marks only the continuation).
      std::string_view Rest = trim(Body.substr(3));
      // "!$omp parallel do" followed by "!$omp& private(i)" joins into "omp parallel do
      // private(i)": the repeated "omp" and the '&' are dropped.
      if (!Rest.empty() && Rest.front() == '&') {
        Body = Rest.substr(1);
        Continues = Continues || !Pieces.empty();
      } else if (Continues) {
        Body = Rest;
      }
      // The sentinel's own '!' is already cut off, so one found here starts a trailing comment. It
      // must go before the test for a final '&'.
      if (size_t Bang = Body.find('!'); Bang != std::string_view::npos)
        Body = Body.substr(0, Bang);
      Body = trim(Body);
      bool Next = !Body.empty() && Body.back() == '&';
      if (Next)
        Body.remove_suffix(1);
      std::string Text = lower(trim(Body));
      if (Continues && !Pieces.empty())
        Pieces.back().Text += " " + Text;
      else
        Pieces.push_back({Text, Above[I].Offset + Column - 1, Column});
      Continues = Next;
      continue;
    }
    std::string_view T = trim(L);
    bool Next = endsWithBackslash(L);
    if (Next) {
      T = trim(T);
      T.remove_suffix(1);
    }
    if (!Continues) {
      Column = static_cast<unsigned>(T.data() - L.data() + 1);
      T = trim(trim(T.substr(1)).substr(6));
      Pieces.push_back({std::string(trim(T)), Above[I].Offset + Column - 1, Column});
    } else if (!Pieces.empty()) {
      Pieces.back().Text += " " + std::string(trim(T));
    }
    Continues = Next;
  }

  LoopDirective D;
  for (const Piece &P : Pieces) {
    std::string_view T = P.Text;
    std::string First = lower(T.substr(0, 3));
    if ((First != "omp" && First != "acc") || (T.size() > 3 && isNameChar(T[3])))
      continue;
    // The end of a construct a directive above opened ("omp end parallel").
    if (trim(T.substr(3)).substr(0, 3) == "end") {
      // Everything gathered so far is discarded, so only directives after the end line can apply
      // to the loop. Where is then set anew by the next one kept.
      D = LoopDirective();
      continue;
    }
    if (D.Text.empty())
      D.Where = makePosition(*Loop.Begin.FilePath,
                             Lines ? Lines->lineAt(P.Offset) : lineNumberAt(Text, P.Offset),
                             P.Column, P.Offset);
    D.Text += (D.Text.empty() ? "" : " ") + P.Text;
  }
  if (D.Text.empty())
    return std::nullopt;
  parseClauses(D, Loop.Lang);
  return D;
}

std::vector<std::string> directivesIn(std::string_view Text, uint64_t From, uint64_t To,
                                      Language Lang) {
  std::vector<std::string> Out;
  To = std::min<uint64_t>(To, Text.size());
  bool Continues = false;
  for (uint64_t At = From; At < To;) {
    size_t End = Text.find('\n', At);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view L = Text.substr(At, End - At);
    if (Lang == LangFortran) {
      if (size_t S = fortranSentinel(L))
        Out.push_back(lower(trim(L.substr(S - 3))));
    } else if (Continues && !Out.empty()) {
      std::string_view T = trim(L);
      Continues = endsWithBackslash(T);
      Out.back() += " " + std::string(trim(Continues ? T.substr(0, T.size() - 1) : T));
    } else if (size_t Hash = L.find('#'); Hash != std::string_view::npos && cPragma(L.substr(Hash))) {
      std::string_view T = trim(trim(L.substr(Hash + 1)).substr(6));
      Continues = endsWithBackslash(T);
      Out.emplace_back(trim(Continues ? T.substr(0, T.size() - 1) : T));
    }
    At = End + 1;
  }
  return Out;
}

// The range starts at the loop itself, which leaves out the directives above it that loopDirective
// reads. Directives stored on the loop node follow those found in the text, so the result is not
// in source order overall.
std::vector<std::string> directivesInside(const ScopeNode &Loop, std::string_view Text) {
  std::vector<std::string> Out =
      directivesIn(Text, Loop.Begin.FileOffset, Loop.End.FileOffset, Loop.Lang);
  Out.insert(Out.end(), Loop.OperatorDirectivesInside.begin(), Loop.OperatorDirectivesInside.end());
  return Out;
}

} // namespace zq
