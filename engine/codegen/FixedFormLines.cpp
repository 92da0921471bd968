// Keeping the lines that the AutoFixes write within the fixed-form columns.
#include "codegen/FixedFormLines.h"

#include "model/FortranComment.h"

#include <algorithm>
#include <optional>

namespace zq {

namespace {

bool isCommentLine(std::string_view L) {
  if (L.empty())
    return true;
  char C = L[0];
  if (C == 'c' || C == 'C' || C == '*' || C == '!' || C == 'd' || C == 'D')
    return true;
  size_t First = L.find_first_not_of(" \t\r");
  return First == std::string_view::npos || (L[First] == '!' && First != 5);
}

/// A line in tab form (a tab among its first six characters): the
/// compilers read its columns differently, and it is left as written.
bool isTabForm(std::string_view L) {
  size_t Tab = L.find('\t');
  return Tab != std::string_view::npos && Tab < 6;
}

/// The offset of a `!` comment in a statement line (past its label and
/// continuation columns), or npos.
size_t commentStart(std::string_view L) { return fortranCommentStart(L, 6); }

std::string_view trimRight(std::string_view S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
    S.remove_suffix(1);
  return S;
}

/// Where to end a line of Cur (at most FixedFormWidth characters): after a
/// comma or before a blank outside character literals, the last such place
/// after Min; else at the width itself. InQuote tells, for a break at the
/// width, whether it falls inside a literal (Quote is the literal's quote
/// at that point, carried in from the line before).
size_t breakPoint(std::string_view Cur, size_t Min, char &Quote) {
  size_t Best = 0;
  char Q = Quote, QuoteAtBest = 0;
  for (size_t I = 6; I < FixedFormWidth && I < Cur.size(); ++I) {
    char C = Cur[I];
    if (Q) {
      if (C == Q)
        Q = 0;
      continue;
    }
    if (I > Min && C == ' ')
      Best = I, QuoteAtBest = 0;
    if (C == '\'' || C == '"')
      Q = C;
    else if (C == ',' && I + 1 > Min)
      Best = I + 1, QuoteAtBest = 0;
  }
  if (Best) {
    Quote = QuoteAtBest;
    return Best;
  }
  Quote = Q;
  return FixedFormWidth;
}

} // namespace

std::string wrapFixedFormLine(std::string_view Line, std::string_view Eol) {
  std::string_view Body = trimRight(Line);
  if (isCommentLine(Body) || isTabForm(Body) || Body.size() <= FixedFormWidth)
    return std::string(Line);
  size_t Comment = commentStart(Body);
  std::string_view Code = trimRight(Body.substr(0, Comment));
  std::string_view Note = Comment == std::string_view::npos ? "" : Body.substr(Comment);
  if (Code.size() <= FixedFormWidth)
    return std::string(Line);
  size_t Indent = Code.find_first_not_of(' ', 6);
  if (Indent == std::string_view::npos)
    Indent = 6;
  const std::string Prefix = "     &" + std::string(std::min<size_t>(Indent - 6 + 3, 24), ' ');
  std::string Out, Cur(Code);
  char Quote = 0;
  size_t Min = Indent + 1;
  while (Cur.size() > FixedFormWidth) {
    size_t At = breakPoint(Cur, Min, Quote);
    std::string_view Piece(Cur.data(), At);
    Out += std::string(Quote ? Piece : trimRight(Piece));
    Out += Eol;
    std::string Rest = Cur.substr(At);
    if (Quote) {
      // Inside a literal: the line is read up to column 72, the
      // continuation from column 7 on.
      Cur = "     &" + Rest;
      Min = 6;
    } else {
      Rest.erase(0, Rest.find_first_not_of(' ') == std::string::npos
                        ? Rest.size()
                        : Rest.find_first_not_of(' '));
      Cur = Prefix + Rest;
      Min = Prefix.size() + 1;
    }
  }
  Out += Cur;
  if (!Note.empty())
    Out += " " + std::string(Note);
  return Out;
}

namespace {

size_t lineBegin(const std::string &T, size_t Offset) {
  if (Offset == 0)
    return 0;
  size_t P = T.rfind('\n', Offset - 1);
  return P == std::string::npos ? 0 : P + 1;
}

/// The offset after the line end of the line holding Offset.
size_t lineAfter(const std::string &T, size_t Offset) {
  size_t P = T.find('\n', Offset);
  return P == std::string::npos ? T.size() : P + 1;
}

/// Whether an edit replaces whole lines with whole lines.
bool isWholeLines(const std::string &T, const Edit &E) {
  bool Starts = E.Offset == 0 || (E.Offset <= T.size() && T[E.Offset - 1] == '\n');
  uint64_t End = E.Offset + E.Length;
  bool Ends = End == T.size() || (E.Length && End <= T.size() && T[End - 1] == '\n') ||
              (!E.Length && Starts);
  return Starts && Ends && (E.Text.empty() || E.Text.back() == '\n');
}

/// Every line of Text wrapped; the line ends are kept.
std::string wrapLines(const std::string &Text) {
  std::string Out;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t End = Text.find('\n', Pos);
    size_t Next = End == std::string::npos ? Text.size() : End + 1;
    std::string_view Line(Text.data() + Pos, (End == std::string::npos ? Text.size() : End) - Pos);
    std::string Eol = "\n";
    if (!Line.empty() && Line.back() == '\r') {
      Line.remove_suffix(1);
      Eol = "\r\n";
    }
    Out += wrapFixedFormLine(Line, Eol);
    if (End != std::string::npos)
      Out += Eol;
    Pos = Next;
  }
  return Out;
}

/// The text past column 72 of the statement line [Begin, End) (End before
/// its line end), which the compilers ignore: none when the line is a
/// comment, in tab form, or a comment begins by column 72.
std::optional<std::pair<size_t, size_t>> ignoredTail(const std::string &T, size_t Begin,
                                                     size_t End) {
  std::string_view L(T.data() + Begin, End - Begin);
  L = trimRight(L);
  if (L.size() <= FixedFormWidth || isCommentLine(L) || isTabForm(L) ||
      commentStart(L) < FixedFormWidth)
    return std::nullopt;
  return std::make_pair(Begin + trimRight(L.substr(0, FixedFormWidth)).size(), Begin + L.size());
}

} // namespace

std::vector<Edit> fitFixedFormEdits(const std::string &Text, std::vector<Edit> Edits) {
  std::stable_sort(Edits.begin(), Edits.end(),
                   [](const Edit &A, const Edit &B) { return A.Offset < B.Offset; });
  std::vector<Edit> Out;
  for (size_t I = 0; I < Edits.size();) {
    const Edit &E = Edits[I];
    if (E.Offset > Text.size() || isWholeLines(Text, E)) {
      Out.push_back({E.Offset, E.Length, wrapLines(E.Text)});
      ++I;
      continue;
    }
    // The lines this edit and every edit within them touch.
    size_t Begin = lineBegin(Text, E.Offset);
    size_t End = lineAfter(Text, E.Offset + (E.Length ? E.Length - 1 : 0));
    size_t J = I + 1;
    for (; J < Edits.size() && Edits[J].Offset < End; ++J)
      End = std::max<size_t>(End, lineAfter(Text, Edits[J].Offset +
                                                      (Edits[J].Length ? Edits[J].Length - 1 : 0)));
    std::vector<Edit> Local;
    for (size_t K = I; K < J; ++K)
      Local.push_back({Edits[K].Offset - Begin, Edits[K].Length, Edits[K].Text});
    // Drop what the lines held past column 72 where no edit reaches.
    size_t Plain = Local.size();
    for (size_t P = Begin; P < End;) {
      size_t Stop = Text.find('\n', P);
      if (Stop == std::string::npos || Stop > End)
        Stop = End;
      if (auto Tail = ignoredTail(Text, P, Stop)) {
        bool Touched = false;
        for (size_t K = I; K < J; ++K)
          Touched = Touched || Edits[K].Offset + Edits[K].Length > Tail->first;
        if (!Touched)
          Local.push_back({Tail->first - Begin, Tail->second - Tail->first, ""});
      }
      P = Stop + 1;
    }
    std::string Lines = Text.substr(Begin, End - Begin);
    std::optional<std::string> Changed = applyEdits(Lines, Local);
    // Edits that keep their lines within the columns stay as they are, so
    // that fixes of other names on the same line do not overlap.
    bool Fits = Changed && Local.size() == Plain && wrapLines(*Changed) == *Changed;
    if (!Changed || Fits) {
      for (size_t K = I; K < J; ++K)
        Out.push_back(Edits[K]);
    } else {
      Out.push_back({Begin, End - Begin, wrapLines(*Changed)});
    }
    I = J;
  }
  return Out;
}

} // namespace zq
