// Fixed form to free form.
#include "frontend/fortran/FixedForm.h"

#include "frontend/fortran/FixedFormTokens.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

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
  // A preprocessor line that no preprocessor took away (the compiler skips
  // it) is no statement either, even where column 6 holds no blank.
  if (C == '#')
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

bool isBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

// The rewritten text, and for each of its bytes the offset in the
// fixed-form text that it came from.
struct MovedText {
  std::string Text;
  std::vector<size_t> Origin;

  explicit MovedText(std::string_view Fixed) : Text(Fixed), Origin(Fixed.size()) {
    std::iota(Origin.begin(), Origin.end(), size_t(0));
  }

  // [Begin, Middle) and [Middle, End) change places.
  void rotate(size_t Begin, size_t Middle, size_t End) {
    std::rotate(Text.begin() + Begin, Text.begin() + Middle, Text.begin() + End);
    std::rotate(Origin.begin() + Begin, Origin.begin() + Middle, Origin.begin() + End);
  }

  // The Size bytes at From go to To, blanks taking their place.
  void move(size_t From, size_t To, size_t Size) {
    for (size_t I = 0; I < Size; ++I) {
      Text[To + I] = Text[From + I];
      Origin[To + I] = Origin[From + I];
      Text[From + I] = ' ';
    }
  }
};

// Blanks mean nothing in fixed form, not even after the dot that opens an
// operator or a logical constant ("k.eq.0. or. k.gt.5", ". true."): each
// such dot moves to just before its word in Out, as free form reads it.
// Begin is the offset of line L in Out; Quote is the literal open at the
// start of the line.
void closeDottedWords(std::string_view L, size_t From, size_t End, char Quote, MovedText &Out,
                      size_t Begin) {
  for (size_t I = From; I + 1 < End; ++I) {
    if (inLiteral(L[I], Quote))
      continue;
    if (L[I] != '.' || L[I + 1] != ' ')
      continue;
    size_t Word = L.find_first_not_of(' ', I + 1);
    if (Word == std::string_view::npos || Word >= End)
      return;
    if (size_t Size = dottedWordAt(L.substr(Word, End - Word))) {
      Out.move(Begin + I, Begin + Word - 1, 1);
      I = Word + Size;
    }
  }
}

// The size of the Hollerith constant ("5Habcde") whose count starts at
// Text[I], 0 when none does. The count follows no name or number.
size_t hollerithAt(std::string_view Text, size_t I, size_t Begin) {
  if (I > Begin && (isNameCharacter(Text[I - 1]) || Text[I - 1] == '.'))
    return 0;
  size_t End = I, Count = 0;
  while (End < Text.size() && End - I < 6 && Text[End] >= '0' && Text[End] <= '9')
    Count = Count * 10 + static_cast<size_t>(Text[End++] - '0');
  if (End == I || Count == 0 || End == Text.size() || (Text[End] != 'h' && Text[End] != 'H'))
    return 0;
  return End + 1 - I + Count;
}

// Blanks inside a name or a number ("parameter (n = 129 600)", "7.8 d-16",
// "NAME _d2" as a macro expands) mean nothing either: where the text on
// both sides of blanks is one token, the text after them moves up against
// the text before and the blanks go after it. Character literals and
// Hollerith constants stay as they are; Quote is the literal open at Begin.
void joinSplitTokens(MovedText &Out, size_t Begin, size_t End, char Quote) {
  std::string_view T(Out.Text);
  for (size_t I = Begin; I < End;) {
    if (inLiteral(T[I], Quote)) {
      ++I;
      continue;
    }
    if (size_t Size = hollerithAt(T, I, Begin)) {
      I = std::min(End, I + Size);
      continue;
    }
    if (!isBlank(T[I]) || I == Begin) {
      ++I;
      continue;
    }
    size_t Word = I;
    while (Word < End && isBlank(T[Word]))
      ++Word;
    if (Word == End)
      return;
    if (!continuesToken(T.substr(Begin, I - Begin), T.substr(Word, End - Word))) {
      I = Word;
      continue;
    }
    size_t Stop = Word;
    while (Stop < End && !isBlank(T[Stop]) && T[Stop] != '\'' && T[Stop] != '"')
      ++Stop;
    Out.rotate(I, Word, Stop);
    I += Stop - Word;
  }
}

// The statement text of a code line in the rewritten text, blanks after it
// left out.
struct CodeText {
  size_t Begin = 0, End = 0;
  // Whether the statement fills the field up to column 72 outside character
  // literals: blanks mean nothing in fixed form, so such a line may end in
  // the middle of a token ("si" then "n(y)" is "sin(y)", "1.6d-" then "1"
  // is 1.6d-1, "T" then "HEN" is "THEN").
  bool FillsField = false;
};

// Where the "&" that resumes the statement goes on continuation line L
// (Begin its offset, Mark its continuation mark, First its first non-blank
// after the mark), npos when the line goes on with no "&" (free form then
// reads it from its first column). Last is the code line before. Free form
// keeps the blanks after the "&", so where the two lines split a token, the
// text goes on right after it or is joined in Out.
size_t resumeAt(MovedText &Out, const CodeText &Last, size_t Begin, std::string_view L,
                size_t Mark, size_t First) {
  std::string_view Before(Out.Text.data() + Last.Begin, Last.End - Last.Begin);
  size_t Limit = L[0] == '\t' ? L.size() : std::min<size_t>(L.size(), 72);
  std::string_view After = L.substr(First, Limit - First);
  if (Before.empty())
    return Mark;
  char LastChar = Out.Text[Last.End - 1];
  // An operator of two characters split over the lines is written whole.
  if (First >= Mark + 2 && splitsOperator(LastChar, L[First])) {
    Out.move(Last.End - 1, Begin + First - 1, 1);
    return First - 2;
  }
  // "4." then "and.": the dot opens the operator, which free form would
  // read as the number's.
  if (LastChar == '.' && !endsDottedWord(Before) && dottedWordAt(After)) {
    Out.move(Last.End - 1, Begin + First - 1, 1);
    return First - 1 > Mark ? First - 2 : std::string_view::npos;
  }
  // The part of a word that the line above splits moves down to the rest:
  // free form reads a name split over lines, but no keyword or operator.
  auto moveDown = [&](size_t Head) {
    bool Room = Head > 0 && Head < First;
    for (size_t K = First - Head - 1; Room && K < First; ++K)
      Room = K == Mark || L[K] == ' ' || L[K] == '\t';
    if (Room)
      Out.move(Last.End - Head, Begin + First - Head, Head);
    return Room;
  };
  if (Last.FillsField) {
    size_t Head = splitWordHead(Before, After);
    return moveDown(Head) ? First - Head - 1 : First - 1;
  }
  if (size_t Head = splitThenHead(Before, After); moveDown(Head))
    return First - Head - 1;
  return continuesToken(Before, After) ? First - 1 : Mark;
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
  MovedText Out(Fixed);
  bool HasLastCode = false;
  CodeText LastCode;
  char Quote = 0;
  for (size_t I = 0; I < Lines.size(); ++I) {
    size_t Begin = Lines[I].Begin;
    std::string_view L = Fixed.substr(Begin, Lines[I].End - Begin);
    if (isCommentLine(L)) {
      // "c" or "*" comments become "!" comments of the same length.
      if (!L.empty() && L[0] != '!' && L.find_first_not_of(" \t\r") != std::string_view::npos &&
          (L[0] == 'c' || L[0] == 'C' || L[0] == '*' || L[0] == 'd' || L[0] == 'D'))
        Out.Text[Begin] = '!';
      continue;
    }
    size_t Mark = 0;
    bool Continues = isContinuation(L, Mark);
    // Where the statement text starts: after the continuation mark, or
    // after the label field (a tab ends it early).
    size_t From = 0, Statement = std::min<size_t>(L.find('\t'), 5) + 1;
    if (Continues) {
      // The mark itself becomes the free-form "&" that resumes the
      // statement, unless the text goes on elsewhere.
      size_t Resume = Mark;
      size_t First = L.find_first_not_of(" \t\r", Mark + 1);
      Out.Text[Begin + Mark] = ' ';
      if (!Quote && First != std::string_view::npos && First < 72 && HasLastCode)
        Resume = resumeAt(Out, LastCode, Begin, L, Mark, First);
      if (Resume != std::string_view::npos)
        Out.Text[Begin + Resume] = '&';
      if (HasLastCode)
        Insert.push_back(LastCode.End);
      From = Statement = Mark + 1;
    } else {
      Quote = 0;
    }
    char QuoteAtStart = Quote;
    size_t End = codeEnd(L, From, Quote);
    closeDottedWords(L, From, End, QuoteAtStart, Out, Begin);
    if (Statement < End)
      joinSplitTokens(Out, Begin + Statement, Begin + End, QuoteAtStart);
    // Columns past 72 are not part of the statement.
    if (End < L.size() && (L[0] != '\t') && End == 72) {
      for (size_t K = Begin + 72; K < Lines[I].End; ++K)
        if (Out.Text[K] != '\r')
          Out.Text[K] = ' ';
    }
    // The end of the statement text, blanks after it left out.
    size_t Trim = End;
    while (Trim > From && isBlank(L[Trim - 1]))
      --Trim;
    size_t TextEnd = Begin + End;
    while (TextEnd > Begin + From && isBlank(Out.Text[TextEnd - 1]))
      --TextEnd;
    HasLastCode = true;
    LastCode = {Begin + From, TextEnd, !Quote && L[0] != '\t' && Trim == 72 && End == 72};
  }
  FreeFormText Result;
  Result.Text.reserve(Out.Text.size() + Insert.size());
  // A point starts each run of bytes that come from consecutive offsets.
  auto copy = [&](size_t From, size_t To) {
    for (size_t Run = From; Run < To;) {
      size_t Next = Run + 1;
      while (Next < To && Out.Origin[Next] == Out.Origin[Next - 1] + 1)
        ++Next;
      Result.Offsets.add(Result.Text.size(), Out.Origin[Run]);
      Result.Text.append(Out.Text, Run, Next - Run);
      Run = Next;
    }
  };
  size_t Copied = 0;
  for (size_t At : Insert) {
    copy(Copied, At);
    Copied = At;
    // The inserted "&" stands for the byte before it.
    Result.Offsets.add(Result.Text.size(), At > 0 ? At - 1 : 0);
    Result.Text.push_back('&');
  }
  copy(Copied, Out.Text.size());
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
