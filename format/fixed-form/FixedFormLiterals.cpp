// Character literals, inline comments and Hollerith constants in the
// statements of fixed-form lines.
#include "format/fixed-form/FixedFormLiterals.h"

#include "format/fixed-form/FixedFormText.h"

#include "llvm/ADT/StringExtras.h"

#include <cstring>

using namespace llvm;

namespace talvo::format {
namespace {

/// The index of the first quote or "!" of \p Text at or after \p I, or
/// the size of \p Text. Most characters of a statement are neither, so
/// eight are tested at a time: a word holds one of the three when one of
/// its bytes, exclusive-or'ed with that character, is zero.
size_t findQuoteOrBang(StringRef Text, size_t I) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  constexpr uint64_t Highs = 0x8080808080808080ULL;
  auto HasZeroByte = [](uint64_t Word) {
    return (Word - Ones) & ~Word & Highs;
  };
  const size_t N = Text.size();
  for (; I + 8 <= N; I += 8) {
    uint64_t Word;
    std::memcpy(&Word, Text.data() + I, 8);
    if (HasZeroByte(Word ^ (Ones * '!')) | HasZeroByte(Word ^ (Ones * '\'')) |
        HasZeroByte(Word ^ (Ones * '"')))
      break;
  }
  while (I < N && Text[I] != '!' && Text[I] != '\'' && Text[I] != '"')
    ++I;
  return I;
}

/// Scans characters of a statement with the literal rules of fixed-form
/// source, from inside a literal of quote \p Open unless it is 0; calls
/// \p OnBang for every "!" outside literals until it answers true. Answers
/// the quote of the literal open at the end, or 0.
template <typename Callback>
char scanLiterals(StringRef Text, char Open, Callback OnBang) {
  const size_t N = Text.size();
  size_t I = 0;
  while (I < N) {
    if (Open) {
      // A doubled quote stands for one inside the literal.
      size_t Close = Text.find(Open, I);
      if (Close == StringRef::npos)
        return Open;
      if (Close + 1 < N && Text[Close + 1] == Open) {
        I = Close + 2;
        continue;
      }
      Open = 0;
      I = Close + 1;
      continue;
    }
    I = findQuoteOrBang(Text, I);
    if (I == N)
      break;
    if (Text[I] != '!')
      Open = Text[I];
    else if (OnBang(I))
      return 0;
    ++I;
  }
  return Open;
}


} // namespace

std::optional<size_t> findInlineComment(StringRef Text, char OpenQuote) {
  std::optional<size_t> Found;
  scanLiterals(Text, OpenQuote, [&](size_t At) {
    Found = At;
    return true;
  });
  return Found;
}

bool endsInOpenString(StringRef Text) {
  return scanLiterals(Text, 0, [](size_t) { return false; }) != 0;
}

char findOpenQuoteAtEnd(StringRef Text, char OpenQuote) {
  return scanLiterals(Text, OpenQuote, [](size_t) { return true; });
}

/// A Hollerith constant of \p Code (outside character literals) reaches
/// past \p Last.
static bool hasHollerithBeyond(StringRef Code, size_t Last) {
  bool InDouble = false, InSingle = false;
  for (size_t I = 0, N = Code.size(); I < N; ++I) {
    char C = Code[I];
    if (C == '"' && !InSingle) {
      InDouble = !InDouble;
      continue;
    }
    if (C == '\'' && !InDouble) {
      InSingle = !InSingle;
      continue;
    }
    if (InDouble || InSingle || !isDigit(C) ||
        (I > 0 && (isAlnum(Code[I - 1]) || Code[I - 1] == '_')))
      continue;
    size_t End = I;
    uint64_t Count = 0;
    while (End < N && (isDigit(Code[End]) || Code[End] == ' ')) {
      if (Code[End] != ' ')
        Count = std::min<uint64_t>(Count * 10 + (Code[End] - '0'), N);
      ++End;
    }
    if (End < N && (Code[End] == 'H' || Code[End] == 'h') && Count > 0 &&
        End + Count > Last)
      return true;
    I = End - 1;
  }
  return false;
}

StringRef keptStatementText(const SourceLine &Line) {
  StringRef Kept = Line.text;
  if (Line.kind == SourceLineKind::Blank)
    return Kept.take_front(0);
  if ((Line.kind == SourceLineKind::Code ||
       Line.kind == SourceLineKind::Debug) &&
      !Line.stringOpen) {
    StringRef Trimmed = Kept.rtrim(" \t");
    if (Trimmed.size() < Kept.size() &&
        !hasHollerithBeyond(Trimmed, Trimmed.size()))
      Kept = Trimmed;
  }
  return Kept;
}

} // namespace talvo::format
