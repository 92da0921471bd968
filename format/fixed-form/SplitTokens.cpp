#include "format/fixed-form/SplitTokens.h"

#include "format/fixed-form/FixedFormConversion.h"
#include "format/fixed-form/FixedFormLiterals.h"
#include "format/text/NameChars.h"
#include "format/text/Parentheses.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"

using namespace llvm;

namespace talvo::format {
namespace {

size_t skipBlanks(StringRef Code, size_t I) {
  while (I < Code.size() && (Code[I] == ' ' || Code[I] == '\t'))
    ++I;
  return I;
}

size_t skipDigits(StringRef Code, size_t I) {
  while (I < Code.size() && isDigit(Code[I]))
    ++I;
  return I;
}

/// The blank runs to drop from the token that starts at the "." at \p Dot,
/// as [begin, end) pairs: blanks inside a dotted operator (". OR."), between
/// the digit groups of a real literal's fraction ("0.70710 67811") and
/// before or inside its exponent ("1. D0", "1.0 E- 3"). Fixed-form code
/// means the same without them; the grammar reads tokens without blanks
/// inside.
SmallVector<std::pair<size_t, size_t>, 3> blanksInToken(StringRef Code,
                                                        size_t Dot) {
  SmallVector<std::pair<size_t, size_t>, 3> Runs;
  auto AddRun = [&](size_t Begin, size_t End) {
    if (End > Begin)
      Runs.push_back({Begin, End});
  };
  size_t N = Code.size();
  // A real literal: digits around the point, then the exponent.
  size_t MantissaBegin = Dot;
  while (MantissaBegin > 0 && isDigit(Code[MantissaBegin - 1]))
    --MantissaBegin;
  bool DigitBefore = MantissaBegin < Dot;
  bool IsNumber = (MantissaBegin == 0 || !isNameChar(Code[MantissaBegin - 1])) &&
                  (DigitBefore || (Dot + 1 < N && isDigit(Code[Dot + 1])));
  if (IsNumber) {
    size_t FractionEnd = skipDigits(Code, Dot + 1);
    // More digits after blanks continue the fraction.
    for (size_t Group = skipBlanks(Code, FractionEnd);
         FractionEnd > Dot + 1 && Group > FractionEnd && Group < N &&
         isDigit(Code[Group]);
         Group = skipBlanks(Code, FractionEnd)) {
      AddRun(FractionEnd, Group);
      FractionEnd = skipDigits(Code, Group);
    }
    size_t Letter = skipBlanks(Code, FractionEnd);
    if (Letter < N && StringRef("dDeEqQ").contains(Code[Letter])) {
      size_t Sign = skipBlanks(Code, Letter + 1);
      size_t Digits = Sign;
      if (Digits < N && (Code[Digits] == '+' || Code[Digits] == '-'))
        Digits = skipBlanks(Code, Digits + 1);
      if (Digits < N && isDigit(Code[Digits])) {
        AddRun(FractionEnd, Letter);
        AddRun(Letter + 1, Sign);
        if (Sign < Digits)
          AddRun(Sign + 1, Digits);
        return Runs;
      }
    }
    if (!Runs.empty())
      return Runs;
  }
  // A dotted operator or logical literal.
  size_t WordBegin = skipBlanks(Code, Dot + 1);
  size_t WordEnd = WordBegin;
  while (WordEnd < N && isAlpha(Code[WordEnd]))
    ++WordEnd;
  size_t Closing = skipBlanks(Code, WordEnd);
  if (Closing >= N || Code[Closing] != '.')
    return Runs;
  std::string Word = Code.slice(WordBegin, WordEnd).lower();
  static const StringSet<> Words = {"eq",  "ne",  "lt",   "le",   "gt",
                                    "ge",  "and", "or",   "not",  "eqv",
                                    "neqv", "true", "false"};
  if (!Words.contains(Word))
    return Runs;
  AddRun(Dot + 1, WordBegin);
  AddRun(WordEnd, Closing);
  return Runs;
}


} // namespace

SmallVector<RemovedBlanks, 2> joinSplitTokens(std::string &Code) {
  SmallVector<RemovedBlanks, 2> Removed;
  // Only a "." or "/" begins a run to remove; most lines have neither, and
  // then not before their comment either.
  auto HasDotOrSlash = [](StringRef S) {
    return S.contains('.') || S.contains('/');
  };
  if (!HasDotOrSlash(Code))
    return Removed;
  StringRef Text = StringRef(Code).take_front(
      findInlineComment(Code).value_or(Code.size()));
  if (!HasDotOrSlash(Text) || mayHoldHollerith(Text))
    return Removed;
  SmallVector<std::pair<size_t, size_t>, 4> Runs;
  char Quote = 0;
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    char C = Text[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      continue;
    }
    // The brackets of an array constructor, "( /" and "/ )".
    if (C == '(' || C == '/') {
      size_t Next = skipBlanks(Text, I + 1);
      if (Next > I + 1 && Next < N && Text[Next] == (C == '(' ? '/' : ')') &&
          (C == '/' || Next + 1 >= N || Text[Next + 1] != '/')) {
        Runs.push_back({I + 1, Next});
        I = Next - 1;
      }
      continue;
    }
    if (C != '.')
      continue;
    for (auto Run : blanksInToken(Text, I)) {
      Runs.push_back(Run);
      I = std::max(I, Run.second);
    }
  }
  if (Runs.empty())
    return Removed;
  std::string Joined;
  size_t From = 0;
  for (auto [Begin, End] : Runs) {
    Joined.append(Code, From, Begin - From);
    Removed.push_back({Joined.size(), Code.substr(Begin, End - Begin)});
    From = End;
  }
  Joined.append(Code, From);
  Code = std::move(Joined);
  return Removed;
}

std::optional<size_t> findDoWhileBlank(StringRef Code) {
  // Most statements begin with another letter: no need to find the comment.
  size_t First = skipBlanks(Code, 0);
  if (First == Code.size() || (Code[First] != 'd' && Code[First] != 'D'))
    return std::nullopt;
  StringRef Text =
      Code.take_front(findInlineComment(Code).value_or(Code.size()));
  size_t Start = Text.find_first_not_of(" \t");
  if (Start == StringRef::npos)
    return std::nullopt;
  StringRef Rest = Text.drop_front(Start);
  size_t Open = Rest.find_first_not_of(" \t", 7);
  if (!Rest.starts_with_insensitive("dowhile") || Open == StringRef::npos ||
      Rest[Open] != '(')
    return std::nullopt;
  // The condition's closing parenthesis ends the statement.
  std::optional<size_t> End = findParenthesisEnd(Rest, Open);
  if (!End || !Rest.drop_front(*End).ltrim(" \t").empty())
    return std::nullopt;
  return Start + 2;
}

bool mayHoldHollerith(StringRef Code) {
  for (size_t I = 0, N = Code.size(); I < N; ++I) {
    if (!isDigit(Code[I]) || (I > 0 && isNameChar(Code[I - 1])))
      continue;
    size_t End = skipBlanks(Code, skipDigits(Code, I));
    if (End < N && (Code[End] == 'H' || Code[End] == 'h'))
      return true;
    I = End - 1;
  }
  return false;
}

} // namespace talvo::format
