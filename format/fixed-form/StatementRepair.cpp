#include "format/fixed-form/StatementRepair.h"

#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/SplitTokens.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace llvm;

namespace talvo::format {
namespace {

/// The candidates tried for one error: the joins of the nearest blank runs
/// before it, one to this many.
constexpr size_t MaxJoinedRuns = 4;

struct Line {
  uint64_t begin = 0;
  /// The end of the text, line end left out.
  uint64_t end = 0;
  /// The start of the next line, or the end of the text.
  uint64_t next = 0;
};

Line lineAt(StringRef Text, uint64_t Offset) {
  Offset = std::min<uint64_t>(Offset, Text.size());
  size_t Newline = Text.take_front(Offset).find_last_of('\n');
  Line L;
  L.begin = Newline == StringRef::npos ? 0 : Newline + 1;
  size_t End = Text.find('\n', L.begin);
  L.next = End == StringRef::npos ? Text.size() : End + 1;
  L.end = End == StringRef::npos ? Text.size() : End;
  if (L.end > L.begin && Text[L.end - 1] == '\r')
    --L.end;
  return L;
}

StringRef textOf(StringRef Text, const Line &L) {
  return Text.slice(L.begin, L.end);
}

/// A line that holds statement text: not blank, not a comment, not a
/// preprocessor line.
bool isStatementLine(StringRef Text, const Line &L) {
  StringRef Content = textOf(Text, L).ltrim(" \t");
  return !Content.empty() && Content.front() != '!' && Content.front() != '#';
}

/// Column 6 of the converted line holds the continuation mark.
bool isContinuationLine(StringRef Text, const Line &L) {
  StringRef Content = textOf(Text, L);
  return Content.size() > 5 && Content[5] == '&' &&
         Content.take_front(5).find_first_not_of(" 0123456789") ==
             StringRef::npos;
}

std::optional<Line> previousStatementLine(StringRef Text, const Line &L) {
  uint64_t Begin = L.begin;
  while (Begin > 0) {
    Line P = lineAt(Text, Begin - 1);
    if (isStatementLine(Text, P))
      return P;
    Begin = P.begin;
  }
  return std::nullopt;
}

std::optional<Line> nextStatementLine(StringRef Text, const Line &L) {
  uint64_t Next = L.next;
  while (Next < Text.size()) {
    Line N = lineAt(Text, Next);
    if (isStatementLine(Text, N))
      return N;
    Next = N.next;
  }
  return std::nullopt;
}

SmallVector<Line, 4> statementLines(StringRef Text, uint64_t Offset) {
  Line First = lineAt(Text, Offset);
  if (!isStatementLine(Text, First))
    return {};
  while (isContinuationLine(Text, First)) {
    std::optional<Line> Previous = previousStatementLine(Text, First);
    if (!Previous)
      break;
    First = *Previous;
  }
  SmallVector<Line, 4> Lines{First};
  while (std::optional<Line> Next = nextStatementLine(Text, Lines.back())) {
    if (!isContinuationLine(Text, *Next))
      break;
    Lines.push_back(*Next);
  }
  return Lines;
}

/// A character of a name or number; names take "$" as the grammar does.
bool isWordChar(char C) { return isAlnum(C) || C == '_' || C == '$'; }

/// The statement field of a converted line: from column 7 up to an inline
/// comment, without the blanks and the continuation "&" that end it.
std::pair<uint64_t, uint64_t> codeOf(StringRef Text, const Line &L) {
  StringRef Content = textOf(Text, L);
  if (Content.size() <= 6)
    return {L.end, L.end};
  StringRef Field = Content.drop_front(6);
  Field = Field.take_front(findInlineComment(Field).value_or(Field.size()));
  Field = Field.rtrim(" \t");
  if (Field.ends_with("&"))
    Field = Field.drop_back().rtrim(" \t");
  return {L.begin + 6, L.begin + 6 + Field.size()};
}

/// Shifts the offsets of the converted text by rewrites in text order. A
/// begin moves past an insertion at its place; an end before it stays.
/// Each offset is placed among the rewrites by bisection.
class OffsetShift {
public:
  explicit OffsetShift(ArrayRef<TextRewrite> Rewrites) : Rewrites(Rewrites) {
    Deltas.reserve(Rewrites.size() + 1);
    Deltas.push_back(0);
    for (const TextRewrite &R : Rewrites)
      Deltas.push_back(Deltas.back() + int64_t(R.text.size()) -
                       int64_t(R.end - R.begin));
  }

  uint64_t begin(uint64_t X) const {
    // The rewrites that end at X or before.
    size_t Count = llvm::partition_point(
                       Rewrites, [&](const TextRewrite &R) { return R.end <= X; }) -
                   Rewrites.begin();
    return X + Deltas[Count];
  }

  uint64_t end(uint64_t X) const {
    // The rewrites that end before X, and a replacement that ends at X.
    size_t Count = llvm::partition_point(
                       Rewrites, [&](const TextRewrite &R) { return R.end < X; }) -
                   Rewrites.begin();
    while (Count < Rewrites.size() && Rewrites[Count].end == X &&
           Rewrites[Count].begin < X)
      ++Count;
    return X + Deltas[Count];
  }

  /// A range [Begin, End) of the old text, empty ones kept empty.
  std::pair<uint64_t, uint64_t> range(uint64_t Begin, uint64_t End) const {
    // The mapping of the text's end reaches on without bound.
    if (End == std::numeric_limits<uint64_t>::max())
      return {begin(Begin), End};
    uint64_t NewBegin = begin(Begin);
    return {NewBegin, Begin == End ? NewBegin : std::max(NewBegin, end(End))};
  }

  /// A line mapping's range: text inserted at its start is its own, text
  /// inserted at its end belongs to the next mapping.
  std::pair<uint64_t, uint64_t> mapping(uint64_t Begin, uint64_t End) const {
    if (End == std::numeric_limits<uint64_t>::max())
      return {end(Begin), End};
    return {end(Begin), end(End)};
  }

private:
  ArrayRef<TextRewrite> Rewrites;
  /// Deltas[I]: the length change of the first I rewrites.
  SmallVector<int64_t, 0> Deltas;
};

bool overlapsRewrite(uint64_t Begin, uint64_t End, const TextRewrite &R) {
  if (R.begin == R.end)
    return Begin < R.begin && R.begin < End;
  if (Begin == End)
    return R.begin < Begin && Begin < R.end;
  return Begin < R.end && End > R.begin;
}

bool isTokenChar(char C) { return isWordChar(C) || C == '.'; }

/// Keywords that open a statement, which the grammar reads only apart from
/// the next word: joined to it ("SUBROUTINES(K)", "CALLF"), a statement
/// may read as another kind of statement without an error.
bool isKeyword(StringRef Word) {
  static const StringSet<> Keywords = {
      "allocatable", "allocate", "assign", "backspace", "block", "call",
      "case", "character", "close", "common", "complex", "contains",
      "continue", "cycle", "data", "deallocate", "dimension", "do", "double",
      "elemental", "else", "end", "endfile", "entry", "equivalence", "exit",
      "external", "forall", "format", "function", "go", "if", "implicit",
      "impure", "include", "inquire", "integer", "intent", "interface",
      "intrinsic", "logical", "module", "namelist", "nullify", "open",
      "optional", "parameter", "pause", "pointer", "precision", "print",
      "private", "program", "public", "pure", "read", "real", "recursive",
      "return", "rewind", "save", "select", "sequence", "stop", "submodule",
      "subroutine", "target", "then", "type", "use", "where", "while",
      "write"};
  return Keywords.contains(Word.lower());
}

/// Keywords that another keyword may follow in the same statement head
/// ("END SUBROUTINE", "DOUBLE PRECISION", "INTEGER FUNCTION").
bool isPrefixKeyword(StringRef Word) {
  static const StringSet<> Prefixes = {
      "block",   "character", "complex", "double",    "elemental",
      "else",    "end",       "go",      "impure",    "integer",
      "logical", "module",    "precision", "pure",    "real",
      "recursive", "select"};
  return Prefixes.contains(Word.lower());
}

/// Type keywords that a kind or length selector may follow ("REAL*8",
/// "CHARACTER*(*)", "INTEGER(KIND=8)").
bool takesSelector(StringRef Word) {
  static const StringSet<> Types = {"character", "complex",   "integer",
                                    "logical",   "precision", "real",
                                    "type"};
  return Types.contains(Word.lower());
}

/// The end of the selector at \p At ("*8", "* (*)", "(KIND=8)") within
/// \p End; none for a parenthesis that does not close.
std::optional<uint64_t>
selectorEnd(StringRef Text, uint64_t At, uint64_t End,
            function_ref<uint64_t(uint64_t)> SkipBlanks) {
  if (Text[At] == '*') {
    At = SkipBlanks(At + 1);
    if (At < End && isDigit(Text[At])) {
      while (At < End && isDigit(Text[At]))
        ++At;
      return At;
    }
  }
  if (At >= End || Text[At] != '(')
    return std::nullopt;
  for (unsigned Depth = 0; At < End; ++At) {
    if (Text[At] == '(')
      ++Depth;
    else if (Text[At] == ')' && --Depth == 0)
      return At + 1;
  }
  return std::nullopt;
}

/// The starts of the blank runs after the keywords that open the statement
/// whose code starts in [\p Begin, \p End): "END SUBROUTINE S" has two,
/// "CHARACTER*8 FUNCTION F" two (after the selector and FUNCTION),
/// "EXTERNAL REAL ETIME" one, REAL being a name there.
SmallVector<uint64_t, 2> blanksAfterKeywords(StringRef Text, uint64_t Begin,
                                             uint64_t End) {
  SmallVector<uint64_t, 2> Runs;
  auto SkipBlanks = [&](uint64_t At) {
    while (At < End && (Text[At] == ' ' || Text[At] == '\t'))
      ++At;
    return At;
  };
  for (uint64_t Word = SkipBlanks(Begin); Word < End;) {
    uint64_t WordEnd = Word;
    while (WordEnd < End && isWordChar(Text[WordEnd]))
      ++WordEnd;
    StringRef Keyword = Text.slice(Word, WordEnd);
    uint64_t Next = SkipBlanks(WordEnd);
    // The selector stands for the rest of the type: a keyword may follow.
    if (Next < End && isKeyword(Keyword) && takesSelector(Keyword) &&
        (Text[Next] == '*' || Text[Next] == '(')) {
      std::optional<uint64_t> Selector =
          selectorEnd(Text, Next, End, SkipBlanks);
      if (!Selector)
        break;
      WordEnd = *Selector;
      Next = SkipBlanks(WordEnd);
      if (Next == WordEnd || Next == End || !isWordChar(Text[Next]))
        break;
      if (isWordChar(Text[WordEnd - 1]))
        Runs.push_back(WordEnd);
      Word = Next;
      continue;
    }
    if (!isKeyword(Keyword) || Next == WordEnd || Next == End ||
        !isWordChar(Text[Next]))
      break;
    Runs.push_back(WordEnd);
    if (!isPrefixKeyword(Keyword))
      break;
    Word = Next;
  }
  return Runs;
}

bool isExponentLetter(char C) { return StringRef("dDeEqQ").contains(C); }

/// The start of the real literal whose exponent letter stands at
/// \p Letter ("3.0d" of "x+3.0d"): digits with at most one decimal point,
/// at least one digit, and no name or number right before them.
std::optional<uint64_t> literalBeforeExponent(StringRef Text, uint64_t Begin,
                                              uint64_t Letter) {
  if (Letter <= Begin || !isExponentLetter(Text[Letter]))
    return std::nullopt;
  uint64_t Start = Letter;
  bool Point = false;
  while (Start > Begin) {
    char C = Text[Start - 1];
    if (C == '.' && !Point)
      Point = true;
    else if (!isDigit(C))
      break;
    --Start;
  }
  // "a.eq.1d": the point before the digits closes the operator.
  if (Start > Begin && isWordChar(Text[Start - 1])) {
    if (Text[Start] != '.')
      return std::nullopt;
    ++Start;
  }
  if (!llvm::any_of(Text.slice(Start, Letter), isDigit))
    return std::nullopt;
  return Start;
}

/// Two-character operators of free form that fixed form may split over a
/// continuation line.
bool isOperatorPair(char L, char R) {
  static constexpr StringLiteral Pairs[] = {"**", "//", "==", "<=", ">=",
                                            "/=", "=>", "::", "(/", "/)"};
  char Pair[2] = {L, R};
  return llvm::any_of(Pairs, [&](StringRef P) {
    return P == StringRef(Pair, 2);
  });
}

/// A token split by a line break: its part [begin, end) at the end of one
/// line, and where the rest starts on the continuation line.
struct SplitToken {
  uint64_t begin = 0;
  uint64_t end = 0;
  uint64_t rest = 0;

  /// The part moved to the start of the rest.
  StatementRepair join(StringRef Text) const {
    return {TextRewrite{begin, end, ""},
            TextRewrite{rest, rest, Text.slice(begin, end).str()}};
  }
};

/// The token that the line break between \p Code and \p Next (statement
/// fields of consecutive lines) splits: a name, number or dotted operator,
/// a real literal split at or after the sign of its exponent, a
/// two-character operator. None when the break parts two tokens.
std::optional<SplitToken> findSplitToken(StringRef Text,
                                         std::pair<uint64_t, uint64_t> Code,
                                         std::pair<uint64_t, uint64_t> Next) {
  auto [Begin, End] = Code;
  uint64_t Start = Next.first;
  while (Start < Next.second && (Text[Start] == ' ' || Text[Start] == '\t'))
    ++Start;
  if (End == Begin || Start == Next.second)
    return std::nullopt;
  char L = Text[End - 1], R = Text[Start];
  auto SignedDigit = [&] {
    return Start + 1 < Next.second && isDigit(Text[Start + 1]);
  };
  std::optional<uint64_t> Fragment;
  if (isTokenChar(L) && isTokenChar(R)) {
    Fragment = End;
    while (*Fragment > Begin && isTokenChar(Text[*Fragment - 1]))
      --*Fragment;
    // "3.0d+1" / "2": the exponent goes with its literal.
    if (*Fragment > Begin + 1 && StringRef("+-").contains(Text[*Fragment - 1]))
      if (std::optional<uint64_t> Literal =
              literalBeforeExponent(Text, Begin, *Fragment - 2))
        Fragment = Literal;
  } else if (isExponentLetter(L) && StringRef("+-").contains(R) &&
             SignedDigit()) {
    Fragment = literalBeforeExponent(Text, Begin, End - 1);
  } else if (StringRef("+-").contains(L) && isDigit(R) && End - Begin > 1) {
    Fragment = literalBeforeExponent(Text, Begin, End - 2);
  } else if (isOperatorPair(L, R)) {
    Fragment = End - 1;
  }
  if (!Fragment)
    return std::nullopt;
  return SplitToken{*Fragment, End, Start};
}

} // namespace

ByteRange findConvertedStatement(StringRef Text, uint64_t Offset) {
  SmallVector<Line, 4> Lines = statementLines(Text, Offset);
  if (Lines.empty()) {
    Line L = lineAt(Text, Offset);
    return {L.begin, L.end};
  }
  return {Lines.front().begin, Lines.back().end};
}

std::optional<uint64_t> findNextConvertedStatement(StringRef Text,
                                                   uint64_t Offset) {
  SmallVector<Line, 4> Lines = statementLines(Text, Offset);
  std::optional<Line> Next = nextStatementLine(
      Text, Lines.empty() ? lineAt(Text, Offset) : Lines.back());
  if (!Next)
    return std::nullopt;
  return Next->begin;
}

/// The "=" of an assignment in the statement fields \p Codes: the first
/// "=" outside parentheses and literals that is no part of "==", "=>",
/// "/=", "<=" or ">=", with no "," outside parentheses anywhere in the
/// statement (which makes "DO 10 I = 1, N" a loop). None for any other
/// statement.
static std::optional<uint64_t>
findAssignmentEquals(StringRef Text,
                     ArrayRef<std::pair<uint64_t, uint64_t>> Codes,
                     function_ref<bool(uint64_t)> InLiteral) {
  std::optional<uint64_t> Equals;
  int Depth = 0;
  char Previous = 0;
  for (auto [Begin, End] : Codes) {
    for (uint64_t I = Begin; I < End; ++I) {
      char C = Text[I];
      if (C == ' ' || C == '\t' || InLiteral(I))
        continue;
      if (C == '(') {
        ++Depth;
      } else if (C == ')') {
        --Depth;
      } else if (Depth == 0 && C == ',') {
        return std::nullopt;
      } else if (Depth == 0 && C == '=' && !Equals &&
                 !StringRef("=/<>").contains(Previous) &&
                 (I + 1 >= End || (Text[I + 1] != '=' && Text[I + 1] != '>'))) {
        Equals = I;
      }
      Previous = C;
    }
  }
  return Equals;
}

std::vector<StatementRepair> findStatementRepairs(StringRef Text,
                                                  uint64_t ErrorOffset) {
  std::vector<StatementRepair> Repairs;
  SmallVector<Line, 4> Lines = statementLines(Text, ErrorOffset);
  if (Lines.empty())
    return Repairs;
  // FORMAT descriptors keep their blanks; a statement label may come first.
  StringRef FirstLine = textOf(Text, Lines.front());
  if (FirstLine.size() > 6 &&
      FirstLine.drop_front(6).ltrim(" \t").starts_with_insensitive("format"))
    return Repairs;
  SmallVector<std::pair<uint64_t, uint64_t>, 4> Codes;
  // The character literals, whose blanks are data, and the code with
  // their text left out, to look for Hollerith constants in.
  SmallVector<std::pair<uint64_t, uint64_t>, 4> Literals;
  std::string Outside;
  for (const Line &L : Lines) {
    auto Code = codeOf(Text, L);
    Codes.push_back(Code);
    char Quote = 0;
    for (uint64_t I = Code.first; I < Code.second; ++I) {
      char C = Text[I];
      if (Quote) {
        if (C != Quote)
          continue;
        if (I + 1 < Code.second && Text[I + 1] == Quote) {
          ++I;
          continue;
        }
        Literals.back().second = I + 1;
        Quote = 0;
        Outside += C;
      } else {
        Outside += C;
        if (C == '\'' || C == '"') {
          Quote = C;
          Literals.push_back({I, I + 1});
        }
      }
    }
    // A literal continued over the line end takes in its blanks: the
    // statement's lines are kept as they are.
    if (Quote)
      return Repairs;
    Outside += ' ';
  }
  if (mayHoldHollerith(StringRef(Outside).ltrim(" \t")))
    return Repairs;

  // Tokens split over continuation lines: all of them at once, then those
  // next to the error one by one. A line that holds nothing but a part of
  // a token passes what came to it on with its own part.
  StatementRepair AllSplits;
  std::vector<StatementRepair> NearSplits;
  std::string Carried;
  uint64_t CarriedTo = 0;
  auto Deliver = [&] {
    if (!Carried.empty())
      AllSplits.push_back({CarriedTo, CarriedTo, std::move(Carried)});
    Carried.clear();
  };
  for (size_t I = 0; I + 1 < Lines.size(); ++I) {
    std::optional<SplitToken> Split =
        findSplitToken(Text, Codes[I], Codes[I + 1]);
    if (!Split) {
      Deliver();
      continue;
    }
    if (Carried.empty() || Split->begin != CarriedTo)
      Deliver();
    AllSplits.push_back({Split->begin, Split->end, ""});
    Carried += Text.slice(Split->begin, Split->end);
    CarriedTo = Split->rest;
    if (ErrorOffset >= Lines[I].begin && ErrorOffset < Lines[I + 1].next)
      NearSplits.push_back(Split->join(Text));
  }
  Deliver();
  if (!AllSplits.empty())
    Repairs.push_back(AllSplits);
  bool OneSplit = AllSplits.size() == 2;
  if (!OneSplit)
    for (StatementRepair &Split : NearSplits)
      Repairs.push_back(std::move(Split));

  // Blank runs between two names or numbers outside character literals,
  // nearest to the error first.
  auto InLiteral = [&](uint64_t At) {
    auto It = llvm::partition_point(
        Literals, [&](std::pair<uint64_t, uint64_t> L) { return L.second <= At; });
    return It != Literals.end() && It->first <= At;
  };
  SmallVector<uint64_t, 2> KeywordRuns =
      blanksAfterKeywords(Text, Codes.front().first, Codes.front().second);
  SmallVector<std::pair<uint64_t, uint64_t>, 8> Runs;
  // The runs after the keywords, and before them all runs of the name that
  // an assignment assigns to.
  StatementRepair AssignedName;
  bool KeywordInName = false;
  std::optional<uint64_t> Equals = findAssignmentEquals(Text, Codes, InLiteral);
  for (auto [Begin, End] : Codes) {
    for (uint64_t I = Begin; I < End; ++I) {
      if (Text[I] != ' ' && Text[I] != '\t')
        continue;
      uint64_t RunEnd = I;
      while (RunEnd < End && (Text[RunEnd] == ' ' || Text[RunEnd] == '\t'))
        ++RunEnd;
      if (I > Begin && RunEnd < End && isWordChar(Text[I - 1]) &&
          isWordChar(Text[RunEnd]) && !InLiteral(I)) {
        bool AfterKeyword = llvm::is_contained(KeywordRuns, I);
        if (!AfterKeyword)
          Runs.push_back({I, RunEnd});
        if (Equals && RunEnd < *Equals) {
          AssignedName.push_back({I, RunEnd, ""});
          KeywordInName |= AfterKeyword;
        }
      }
      I = RunEnd;
    }
  }
  auto Distance = [&](std::pair<uint64_t, uint64_t> Run) {
    return Run.second <= ErrorOffset ? ErrorOffset - Run.second
                                     : Run.first - std::min(Run.first, ErrorOffset);
  };
  llvm::stable_sort(Runs, [&](auto A, auto B) { return Distance(A) < Distance(B); });
  // A number that blanks split ("1 000 000") reads as one whatever the
  // error: its blanks go first, all at once.
  auto InNumber = [&](std::pair<uint64_t, uint64_t> Run) {
    uint64_t Before = Run.first;
    while (Before > 0 && isWordChar(Text[Before - 1]))
      --Before;
    uint64_t After = Run.second;
    while (After < Text.size() && isWordChar(Text[After]))
      ++After;
    auto Digits = [](StringRef Word) {
      return !Word.empty() && llvm::all_of(Word, llvm::isDigit);
    };
    return Digits(Text.slice(Before, Run.first)) &&
           Digits(Text.slice(Run.second, After));
  };
  StatementRepair NumberRuns;
  for (auto [Begin, End] : Runs)
    if (InNumber({Begin, End}))
      NumberRuns.push_back({Begin, End, ""});
  if (NumberRuns.size() > 1) {
    llvm::sort(NumberRuns, [](const TextRewrite &A, const TextRewrite &B) {
      return A.begin < B.begin;
    });
    Repairs.push_back(std::move(NumberRuns));
  }
  for (size_t Count = 1; Count <= std::min(MaxJoinedRuns, Runs.size());
       ++Count) {
    StatementRepair Repair;
    for (auto [Begin, End] : ArrayRef(Runs).take_front(Count))
      Repair.push_back({Begin, End, ""});
    llvm::sort(Repair, [](const TextRewrite &A, const TextRewrite &B) {
      return A.begin < B.begin;
    });
    Repairs.push_back(std::move(Repair));
  }
  // Last, an assignment to a name that begins like a statement: fixed form
  // ignores the blanks after the keyword too ("GO TO(1) = 3", "CALL X = 1"
  // and "DO X = 1" assign to GOTO, CALLX and DOX).
  if (KeywordInName)
    Repairs.push_back(std::move(AssignedName));
  return Repairs;
}

/// Whether the line break between the statement fields \p Code and \p Next
/// (of a line that fills the line length and of its continuation line)
/// splits a name, dotted operator or number where the writer meant no
/// break: the rest starts in column 7. A blank there parts two tokens as
/// the writer meant them ("CALL" / " ERRQUIT"); so may a keyword before
/// the break and an operator that ends the line ("CALL" / "F(X)", ".NE." /
/// "16"), which read as they stand.
static bool splitsAtLineLength(StringRef Text,
                               std::pair<uint64_t, uint64_t> Code,
                               std::pair<uint64_t, uint64_t> Next) {
  if (Next.first == Next.second || Code.first == Code.second)
    return false;
  char L = Text[Code.second - 1], R = Text[Next.first];
  // A number: digits with at most one point after no name or operator,
  // and digits or an exponent next ("6.0" / "d0", "1." / "0d0", "12" /
  // "3").
  uint64_t Number = Code.second;
  while (Number > Code.first &&
         (isDigit(Text[Number - 1]) || Text[Number - 1] == '.'))
    --Number;
  StringRef Digits = Text.slice(Number, Code.second);
  if (llvm::any_of(Digits, isDigit) && Digits.count('.') <= 1 &&
      (Number == Code.first || !isTokenChar(Text[Number - 1]))) {
    bool Exponent = isExponentLetter(R) && Next.first + 1 < Next.second &&
                    (isDigit(Text[Next.first + 1]) ||
                     StringRef("+-").contains(Text[Next.first + 1]));
    return (isDigit(R) || Exponent) &&
           findSplitToken(Text, Code, Next).has_value();
  }
  // A name or the word of a dotted operator, no keyword and no literal's.
  if (!isWordChar(L) || !isWordChar(R))
    return false;
  uint64_t Word = Code.second;
  while (Word > Code.first && isWordChar(Text[Word - 1]))
    --Word;
  StringRef Before = Text.slice(Word, Code.second);
  return !isKeyword(Before) && !isDigit(Before.front()) &&
         findSplitToken(Text, Code, Next).has_value();
}

std::vector<uint64_t> findLineLengthSplits(StringRef Text,
                                           uint32_t LineLength) {
  std::vector<uint64_t> Splits;
  // The statement of the last split found: one offset a statement.
  std::optional<uint64_t> LastStatement;
  Line L = lineAt(Text, 0);
  for (uint64_t Next = 0; Next < Text.size(); Next = L.next) {
    L = lineAt(Text, Next);
    if (!isStatementLine(Text, L))
      continue;
    if (!isContinuationLine(Text, L))
      LastStatement.reset();
    // Only a line as long as the line length may fill it.
    if (L.end - L.begin < LineLength)
      continue;
    std::pair<uint64_t, uint64_t> Code = codeOf(Text, L);
    if (Code.second - L.begin != LineLength)
      continue;
    std::optional<Line> Continued = nextStatementLine(Text, L);
    if (!Continued || !isContinuationLine(Text, *Continued))
      continue;
    std::pair<uint64_t, uint64_t> NextCode = codeOf(Text, *Continued);
    if (!splitsAtLineLength(Text, Code, NextCode))
      continue;
    // The statement's first line: a split before this one named it.
    if (LastStatement)
      continue;
    LastStatement = L.begin;
    Splits.push_back(NextCode.first);
  }
  return Splits;
}

bool joinsBlanks(ArrayRef<TextRewrite> Repair) {
  return llvm::all_of(Repair, [](const TextRewrite &R) { return R.text.empty(); });
}

bool joinsKeyword(StringRef Text, ArrayRef<TextRewrite> Repair) {
  return llvm::any_of(Repair, [&](const TextRewrite &R) {
    uint64_t Before = std::min<uint64_t>(R.begin, Text.size());
    while (Before > 0 && isWordChar(Text[Before - 1]))
      --Before;
    uint64_t After = std::min<uint64_t>(R.end, Text.size());
    while (After < Text.size() && isWordChar(Text[After]))
      ++After;
    return isKeyword(Text.slice(Before, R.begin)) ||
           isKeyword(Text.slice(R.end, After));
  });
}

UndoEditIndex::UndoEditIndex(ArrayRef<TextEdit> UndoEdits) {
  Edits.reserve(UndoEdits.size());
  for (const TextEdit &Edit : UndoEdits)
    Edits.push_back({Edit.begin, Edit.end});
  llvm::sort(Edits);
  Reach.reserve(Edits.size());
  for (auto [Begin, End] : Edits)
    Reach.push_back(std::max(End, Reach.empty() ? 0 : Reach.back()));
}

bool UndoEditIndex::overlaps(ArrayRef<TextRewrite> Rewrites) const {
  for (const TextRewrite &R : Rewrites) {
    // An overlapping edit reaches past the rewrite's start and starts no
    // later than its end.
    size_t I = llvm::partition_point(
                   Reach, [&](uint64_t End) { return End <= R.begin; }) -
               Reach.begin();
    for (; I < Edits.size() && Edits[I].first <= R.end; ++I)
      if (overlapsRewrite(Edits[I].first, Edits[I].second, R))
        return true;
  }
  return false;
}

std::unique_ptr<MemoryBuffer> rewriteConvertedText(StringRef Text,
                                                   ArrayRef<TextRewrite> Repair,
                                                   StringRef Name) {
  size_t Size = Text.size();
  for (const TextRewrite &R : Repair)
    Size = Size - (R.end - R.begin) + R.text.size();
  std::unique_ptr<WritableMemoryBuffer> Buffer =
      WritableMemoryBuffer::getNewUninitMemBuffer(Size, Name);
  char *Out = Buffer->getBufferStart();
  uint64_t From = 0;
  for (const TextRewrite &R : Repair) {
    Out = std::copy(Text.begin() + From, Text.begin() + R.begin, Out);
    Out = std::copy(R.text.begin(), R.text.end(), Out);
    From = R.end;
  }
  std::copy(Text.begin() + From, Text.end(), Out);
  return Buffer;
}

namespace {

/// The runtime's point of an offset: rows end at "\n" alone, columns are
/// bytes. \p LineEnds: the offsets of the text's "\n", in order.
TSPoint pointAt(ArrayRef<uint64_t> LineEnds, uint64_t Offset) {
  size_t Row = llvm::lower_bound(LineEnds, Offset) - LineEnds.begin();
  uint64_t Start = Row == 0 ? 0 : LineEnds[Row - 1] + 1;
  return TSPoint{uint32_t(Row), uint32_t(Offset - Start)};
}

/// \p Start moved over \p Text.
TSPoint pointAfter(TSPoint Start, StringRef Text) {
  size_t Last = Text.rfind('\n');
  if (Last == StringRef::npos)
    return TSPoint{Start.row, Start.column + uint32_t(Text.size())};
  return TSPoint{Start.row + uint32_t(Text.count('\n')),
                 uint32_t(Text.size() - Last - 1)};
}

} // namespace

void recordRepairInTree(TSTree *Tree, StringRef Text,
                        ArrayRef<TextRewrite> Repair) {
  std::vector<uint64_t> LineEnds;
  for (size_t At = Text.find('\n'); At != StringRef::npos;
       At = Text.find('\n', At + 1))
    LineEnds.push_back(At);
  // From the last rewrite back, every offset is still one of Text.
  for (const TextRewrite &R : llvm::reverse(Repair)) {
    TSPoint Start = pointAt(LineEnds, R.begin);
    TSInputEdit Edit{uint32_t(R.begin),
                     uint32_t(R.end),
                     uint32_t(R.begin + R.text.size()),
                     Start,
                     pointAt(LineEnds, R.end),
                     pointAfter(Start, R.text)};
    ts_tree_edit(Tree, &Edit);
  }
}

std::pair<uint64_t, uint64_t>
mapRangeThroughRepair(ArrayRef<TextRewrite> Repair, uint64_t Begin,
                      uint64_t End) {
  return OffsetShift(Repair).range(Begin, End);
}

bool applyStatementRepair(std::string &Text, ConvertedSource &Converted,
                          ArrayRef<TextRewrite> Repair) {
  if (UndoEditIndex(Converted.undoEdits).overlaps(Repair))
    return false;
  OffsetShift Shift(Repair);
  for (TextEdit &Edit : Converted.undoEdits)
    std::tie(Edit.begin, Edit.end) = Shift.range(Edit.begin, Edit.end);
  for (LineMapping &Mapping : Converted.lineMappings)
    std::tie(Mapping.convertedBegin, Mapping.convertedEnd) =
        Shift.mapping(Mapping.convertedBegin, Mapping.convertedEnd);
  for (ByteRange &Range : Converted.protectedRanges)
    std::tie(Range.begin, Range.end) = Shift.range(Range.begin, Range.end);
  for (SyntaxError &Error : Converted.seedErrors)
    std::tie(Error.begin, Error.end) = Shift.range(Error.begin, Error.end);

  // The list of a large file takes megabytes: it grows by what it needs,
  // not by half its size again.
  Converted.undoEdits.reserve(Converted.undoEdits.size() + Repair.size());
  std::string Result;
  Result.reserve(Text.size());
  uint64_t From = 0;
  for (const TextRewrite &R : Repair) {
    Result.append(Text, From, R.begin - From);
    TextEdit Undo;
    Undo.kind = EditKind::UndoFixedFormTranslation;
    Undo.begin = Result.size();
    Undo.end = Result.size() + R.text.size();
    Undo.text = StringRef(Text).slice(R.begin, R.end);
    Converted.undoEdits.push_back(std::move(Undo));
    Result += R.text;
    From = R.end;
  }
  Result.append(Text, From);
  Text = std::move(Result);
  return true;
}

} // namespace talvo::format
