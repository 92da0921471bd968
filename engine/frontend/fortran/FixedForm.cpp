// Fixed form to free form.
#include "frontend/fortran/FixedForm.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace zq {

namespace {

struct LineExtent {
  size_t Begin = 0, End = 0; // without the line break
};

bool isCommentLine(std::string_view L) {
  // An empty line is a blank line: a comment. So is the line that a
  // preprocessor directive leaves, which continuation lines may follow.
  if (L.empty())
    return true;
  // "d" lines are debugging lines, comments unless the compiler is told
  // otherwise.
  char C = L[0];
  if (C == 'c' || C == 'C' || C == '*' || C == '!' || C == 'd' || C == 'D')
    return true;
  // A line of blanks only, or one whose first non-blank is "!" anywhere but
  // in column 6, where it marks a continuation.
  size_t First = L.find_first_not_of(" \t\r");
  return First == std::string_view::npos || (L[First] == '!' && (First != 5 || L.find('\t') < 5));
}

// Whether a code line continues the previous statement; Mark is set to the
// offset (within the line) of the continuation character.
bool isContinuation(std::string_view L, size_t &Mark) {
  if (!L.empty() && L[0] == '\t') {
    // Tab form: a tab then a non-zero digit.
    if (L.size() > 1 && L[1] >= '1' && L[1] <= '9') {
      Mark = 1;
      return true;
    }
    return false;
  }
  if (L.size() < 6)
    return false;
  for (size_t I = 0; I < 5; ++I)
    if (L[I] == '\t')
      return false;
  char C = L[5];
  if (C == ' ' || C == '0' || C == '\t' || C == '\r')
    return false;
  Mark = 5;
  return true;
}

// Follows character literals over a line: whether C opens, closes or lies
// in one, Quote being the quote of the literal open before C.
bool inLiteral(char C, char &Quote) {
  if (Quote) {
    if (C == Quote)
      Quote = 0;
    return true;
  }
  if (C == '\'' || C == '"') {
    Quote = C;
    return true;
  }
  return false;
}

// The end of the statement part of a code line: before column 73 and before
// a "!" comment outside character literals. Quote carries an open literal
// from line to line.
size_t codeEnd(std::string_view L, size_t From, char &Quote) {
  size_t Limit = std::min<size_t>(L.size(), 72);
  if (!L.empty() && L[0] == '\t')
    Limit = L.size();
  for (size_t I = From; I < Limit; ++I) {
    if (inLiteral(L[I], Quote))
      continue;
    if (L[I] == '!')
      return I;
  }
  return Limit;
}

// Operators of two characters that a continuation may split ("a*" then
// "*2" is "a**2"): free form reads them only whole.
bool splitsOperator(char Last, char First) {
  return (Last == '*' && First == '*') || (Last == '/' && First == '/');
}

// Whether a word is that of an operator or logical constant written between
// dots (".and.", ".true.").
bool isDottedWord(std::string_view Word) {
  static constexpr std::string_view Words[] = {"and", "or", "not", "eqv", "neqv", "eq", "ne",
                                               "lt", "le", "gt", "ge", "true", "false"};
  if (Word.size() < 2 || Word.size() > 5)
    return false;
  std::string Lower(Word);
  for (char &C : Lower)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return std::find(std::begin(Words), std::end(Words), Lower) != std::end(Words);
}

// Blanks mean nothing in fixed form, not even after the dot that opens an
// operator or a logical constant ("k.eq.0. or. k.gt.5", ". true."): each
// such dot moves to just before its word in Out, as free form reads it.
// Quote is the literal open at the start of the line.
void closeDottedWords(std::string_view L, size_t From, size_t End, char Quote, char *Out) {
  for (size_t I = From; I + 1 < End; ++I) {
    if (inLiteral(L[I], Quote))
      continue;
    if (L[I] != '.' || L[I + 1] != ' ')
      continue;
    size_t Word = L.find_first_not_of(' ', I + 1);
    if (Word == std::string_view::npos || Word >= End)
      return;
    size_t After = Word;
    while (After < End && std::isalpha(static_cast<unsigned char>(L[After])))
      ++After;
    if (After < End && L[After] == '.' && isDottedWord(L.substr(Word, After - Word))) {
      Out[I] = ' ';
      Out[Word - 1] = '.';
      I = After;
    }
  }
}

} // namespace

FreeFormText freeFormOf(std::string_view Fixed) {
  std::vector<LineExtent> Lines;
  for (size_t Pos = 0; Pos <= Fixed.size();) {
    size_t End = Fixed.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Fixed.size();
    Lines.push_back({Pos, End});
    if (End == Fixed.size())
      break;
    Pos = End + 1;
  }
  // Where a "&" goes: after the statement part of each code line that the
  // next code line continues.
  std::vector<size_t> Insert; // offsets in Fixed, ascending
  std::string Out(Fixed);
  size_t LastCode = SIZE_MAX, LastCodeEnd = 0;
  // Whether the last code line's statement fills the field up to column 72
  // outside character literals: blanks mean nothing in fixed form, so such
  // a line may end in the middle of a name or number ("si" then "n(y)" is
  // "sin(y)", "1.6d-" then "1" is 1.6d-1).
  bool LastFillsField = false;
  char Quote = 0;
  for (size_t I = 0; I < Lines.size(); ++I) {
    std::string_view L = Fixed.substr(Lines[I].Begin, Lines[I].End - Lines[I].Begin);
    if (isCommentLine(L)) {
      // "c" or "*" comments become "!" comments of the same length.
      if (!L.empty() && L[0] != '!' && L.find_first_not_of(" \t\r") != std::string_view::npos &&
          (L[0] == 'c' || L[0] == 'C' || L[0] == '*' || L[0] == 'd' || L[0] == 'D'))
        Out[Lines[I].Begin] = '!';
      continue;
    }
    size_t Mark = 0;
    bool Continues = isContinuation(L, Mark);
    if (Continues) {
      // The mark itself becomes the free-form "&" that resumes the
      // statement. Free form keeps the blanks after it, so where the line
      // above may have split a token, the "&" moves to just before the
      // continued text; an operator split in two is written whole there.
      size_t Resume = Mark;
      size_t First = L.find_first_not_of(" \t\r", Mark + 1);
      if (!Quote && First != std::string_view::npos && First < 72 && LastCode != SIZE_MAX) {
        char &Last = Out[LastCodeEnd - 1];
        if (First >= Mark + 2 && splitsOperator(Last, L[First])) {
          Out[Lines[I].Begin + First - 1] = Last;
          Last = ' ';
          Resume = First - 2;
        } else if (LastFillsField) {
          Resume = First - 1;
        }
      }
      Out[Lines[I].Begin + Mark] = ' ';
      Out[Lines[I].Begin + Resume] = '&';
      if (LastCode != SIZE_MAX)
        Insert.push_back(LastCodeEnd);
    } else {
      Quote = 0;
    }
    size_t From = Continues ? Mark + 1 : 0;
    char QuoteAtStart = Quote;
    size_t End = codeEnd(L, From, Quote);
    closeDottedWords(L, From, End, QuoteAtStart, &Out[Lines[I].Begin]);
    // Columns past 72 are not part of the statement.
    if (End < L.size() && (L[0] != '\t') && End == 72) {
      for (size_t K = Lines[I].Begin + 72; K < Lines[I].End; ++K)
        if (Out[K] != '\r')
          Out[K] = ' ';
    }
    // The end of the statement text, blanks after it left out.
    size_t Trim = End;
    while (Trim > From && (L[Trim - 1] == ' ' || L[Trim - 1] == '\t' || L[Trim - 1] == '\r'))
      --Trim;
    LastCode = I;
    LastCodeEnd = Lines[I].Begin + Trim;
    LastFillsField = !Quote && L[0] != '\t' && Trim == 72 && End == 72;
  }
  FreeFormText Result;
  Result.Text.reserve(Out.size() + Insert.size());
  size_t Copied = 0;
  Result.Offsets.add(0, 0);
  for (size_t At : Insert) {
    Result.Text.append(Out, Copied, At - Copied);
    Copied = At;
    // The inserted "&" stands for the byte before it.
    Result.Offsets.add(Result.Text.size(), At > 0 ? At - 1 : 0);
    Result.Text.push_back('&');
    Result.Offsets.add(Result.Text.size(), At);
  }
  Result.Text.append(Out, Copied, std::string::npos);
  return Result;
}

bool isFixedFormContinuation(std::string_view Line) {
  size_t Mark = 0;
  return !isCommentLine(Line) && isContinuation(Line, Mark);
}

bool isFixedForm(const ZQOpaqueInvocation &Inv, unsigned Input) {
  for (auto It = Inv.Args.rbegin(); It != Inv.Args.rend(); ++It) {
    if (*It == "-ffixed-form" || *It == "-fixed" || *It == "-Mfixed")
      return true;
    if (*It == "-ffree-form" || *It == "-free" || *It == "-Mfree")
      return false;
  }
  return isFixedFormFortran(Inv.Inputs.at(Input));
}

} // namespace zq
