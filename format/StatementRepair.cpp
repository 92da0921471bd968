#include "format/StatementRepair.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"

#include <algorithm>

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

/// Shifts the offsets of the converted text by the rewrites. A begin
/// moves past an insertion at its place; an end before it stays.
class OffsetShift {
public:
  explicit OffsetShift(ArrayRef<TextRewrite> Rewrites) : Rewrites(Rewrites) {}

  uint64_t begin(uint64_t X) const {
    int64_t Delta = 0;
    for (const TextRewrite &R : Rewrites)
      if (R.end <= X)
        Delta += delta(R);
    return X + Delta;
  }

  uint64_t end(uint64_t X) const {
    int64_t Delta = 0;
    for (const TextRewrite &R : Rewrites)
      if (R.end < X || (R.end == X && R.begin < R.end))
        Delta += delta(R);
    return X + Delta;
  }

  /// A range [Begin, End) of the old text, empty ones kept empty.
  std::pair<uint64_t, uint64_t> range(uint64_t Begin, uint64_t End) const {
    uint64_t NewBegin = begin(Begin);
    return {NewBegin, Begin == End ? NewBegin : std::max(NewBegin, end(End))};
  }

private:
  static int64_t delta(const TextRewrite &R) {
    return int64_t(R.text.size()) - int64_t(R.end - R.begin);
  }
  ArrayRef<TextRewrite> Rewrites;
};

bool overlapsRewrite(uint64_t Begin, uint64_t End, const TextRewrite &R) {
  if (R.begin == R.end)
    return Begin < R.begin && R.begin < End;
  if (Begin == End)
    return R.begin < Begin && Begin < R.end;
  return Begin < R.end && End > R.begin;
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

std::vector<StatementRepair> findStatementRepairs(StringRef Text,
                                                  uint64_t ErrorOffset) {
  std::vector<StatementRepair> Repairs;
  SmallVector<Line, 4> Lines = statementLines(Text, ErrorOffset);
  if (Lines.empty())
    return Repairs;
  SmallVector<std::pair<uint64_t, uint64_t>, 4> Codes;
  std::string Joined;
  for (const Line &L : Lines) {
    auto Code = codeOf(Text, L);
    Codes.push_back(Code);
    Joined += Text.slice(Code.first, Code.second);
  }
  StringRef All = StringRef(Joined).ltrim(" \t");
  if (All.find_first_of("'\"") != StringRef::npos || mayHoldHollerith(All))
    return Repairs;
  // FORMAT descriptors keep their blanks; a statement label may come first.
  for (const Line &L : Lines) {
    StringRef Content = textOf(Text, L);
    if (Content.size() > 6 &&
        Content.drop_front(6).ltrim(" \t").starts_with_insensitive("format"))
      return Repairs;
    break;
  }

  // A token fragment at the end of one line, continued on the next: the
  // fragment moves to the start of the next line's text.
  for (size_t I = 0; I + 1 < Lines.size(); ++I) {
    if (ErrorOffset < Lines[I].begin || ErrorOffset >= Lines[I + 1].next)
      continue;
    auto [Begin, End] = Codes[I];
    auto [NextBegin, NextEnd] = Codes[I + 1];
    uint64_t Start = NextBegin;
    while (Start < NextEnd && (Text[Start] == ' ' || Text[Start] == '\t'))
      ++Start;
    if (End == Begin || Start == NextEnd)
      continue;
    auto IsTokenChar = [](char C) { return isWordChar(C) || C == '.'; };
    if (!IsTokenChar(Text[End - 1]) || !IsTokenChar(Text[Start]))
      continue;
    uint64_t Fragment = End;
    while (Fragment > Begin && IsTokenChar(Text[Fragment - 1]))
      --Fragment;
    Repairs.push_back({TextRewrite{Fragment, End, ""},
                       TextRewrite{Start, Start,
                                   Text.slice(Fragment, End).str()}});
  }

  // Blank runs between two names or numbers, nearest to the error first.
  SmallVector<std::pair<uint64_t, uint64_t>, 8> Runs;
  for (auto [Begin, End] : Codes) {
    for (uint64_t I = Begin; I < End; ++I) {
      if (Text[I] != ' ' && Text[I] != '\t')
        continue;
      uint64_t RunEnd = I;
      while (RunEnd < End && (Text[RunEnd] == ' ' || Text[RunEnd] == '\t'))
        ++RunEnd;
      if (I > Begin && RunEnd < End && isWordChar(Text[I - 1]) &&
          isWordChar(Text[RunEnd]))
        Runs.push_back({I, RunEnd});
      I = RunEnd;
    }
  }
  auto Distance = [&](std::pair<uint64_t, uint64_t> Run) {
    return Run.second <= ErrorOffset ? ErrorOffset - Run.second
                                     : Run.first - std::min(Run.first, ErrorOffset);
  };
  llvm::stable_sort(Runs, [&](auto A, auto B) { return Distance(A) < Distance(B); });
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
  return Repairs;
}

bool applyStatementRepair(std::string &Text, ConvertedSource &Converted,
                          ArrayRef<TextRewrite> Repair) {
  for (const TextRewrite &R : Repair)
    for (const TextEdit &Edit : Converted.undoEdits)
      if (overlapsRewrite(Edit.begin, Edit.end, R))
        return false;
  OffsetShift Shift(Repair);
  for (TextEdit &Edit : Converted.undoEdits)
    std::tie(Edit.begin, Edit.end) = Shift.range(Edit.begin, Edit.end);
  for (LineMapping &Mapping : Converted.lineMappings)
    std::tie(Mapping.convertedBegin, Mapping.convertedEnd) =
        Shift.range(Mapping.convertedBegin, Mapping.convertedEnd);
  for (ByteRange &Range : Converted.protectedRanges)
    std::tie(Range.begin, Range.end) = Shift.range(Range.begin, Range.end);
  for (SyntaxError &Error : Converted.seedErrors)
    std::tie(Error.begin, Error.end) = Shift.range(Error.begin, Error.end);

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
