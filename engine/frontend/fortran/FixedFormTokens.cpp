// Tokens that blanks or line ends split in fixed form.
#include "frontend/fortran/FixedFormTokens.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace zq {

namespace {

bool isDigit(char C) { return C >= '0' && C <= '9'; }
bool isLetter(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool isSign(char C) { return C == '+' || C == '-'; }

bool isExponentLetter(char C) {
  switch (C) {
  case 'd': case 'D': case 'e': case 'E': case 'q': case 'Q':
    return true;
  default:
    return false;
  }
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

struct NumberEnd {
  bool Found = false;
  bool Point = false; // the number has a decimal point
};

// The number that ends Text: digits with a decimal point among or after
// them, or digits alone; not the end of a name ("x1"). The dot that closes
// an operator is no decimal point (".eq.1").
NumberEnd numberAtEnd(std::string_view Text) {
  size_t I = Text.size();
  auto skipDigits = [&] {
    size_t From = I;
    while (I > 0 && isDigit(Text[I - 1]))
      --I;
    return From - I;
  };
  size_t Digits = skipDigits();
  NumberEnd N;
  if (I > 0 && Text[I - 1] == '.') {
    size_t Dot = --I;
    size_t Whole = skipDigits();
    if (Whole == 0 && I > 0 && isLetter(Text[I - 1])) {
      I = Dot + 1;
    } else {
      N.Point = true;
      Digits += Whole;
    }
  }
  N.Found = Digits > 0 && (I == 0 || !isNameCharacter(Text[I - 1]));
  return N;
}

// Whether After starts with the rest of the exponent of the number that
// ends Head with the exponent's letter (and Sign, when written): the sign
// and digits, or digits after a number with a decimal point.
bool continuesExponent(std::string_view Head, bool Sign, std::string_view After) {
  if (Head.empty() || !isExponentLetter(Head.back()))
    return false;
  NumberEnd N = numberAtEnd(Head.substr(0, Head.size() - 1));
  if (!N.Found)
    return false;
  if (Sign)
    return isDigit(After[0]);
  return (isSign(After[0]) && After.size() > 1 && isDigit(After[1])) ||
         (N.Point && isDigit(After[0]));
}

// Whether the name that ends Before starts with "then" right after the ")"
// of a condition, and After goes on with it: no statement follows the
// "then" of an if construct, so "if (c) then n = 1" assigns "thenn".
bool continuesNameAfterCondition(std::string_view Before, std::string_view After) {
  if (!isNameCharacter(After[0]))
    return false;
  size_t Head = Before.size();
  while (Head > 0 && isNameCharacter(Before[Head - 1]))
    --Head;
  if (Head == 0 || Before.size() - Head < 4)
    return false;
  for (size_t I = 0; I < 4; ++I)
    if (std::tolower(static_cast<unsigned char>(Before[Head + I])) != "then"[I])
      return false;
  size_t Bracket = Before.find_last_not_of(" \t", Head - 1);
  return Bracket != std::string_view::npos && Before[Bracket] == ')';
}

} // namespace

bool isNameCharacter(char C) {
  return isLetter(C) || isDigit(C) || C == '_' || C == '$';
}

size_t dottedWordAt(std::string_view Text) {
  size_t End = 0;
  while (End < Text.size() && isLetter(Text[End]))
    ++End;
  if (End < Text.size() && Text[End] == '.' && isDottedWord(Text.substr(0, End)))
    return End;
  return 0;
}

bool endsDottedWord(std::string_view Before) {
  if (Before.empty() || Before.back() != '.')
    return false;
  size_t Dot = Before.size() - 1, Word = Dot;
  while (Word > 0 && isLetter(Before[Word - 1]))
    --Word;
  return Word > 0 && Dot > Word && Before[Word - 1] == '.' &&
         dottedWordAt(Before.substr(Word)) == Dot - Word;
}

bool continuesToken(std::string_view Before, std::string_view After) {
  if (Before.empty() || After.empty())
    return false;
  char Last = Before.back(), First = After.front();
  if (isDigit(Last) && isDigit(First))
    return true;
  // No name starts with "_": what follows one goes on with the name or
  // number before it, and so does a name after a trailing "_".
  if ((First == '_' && isNameCharacter(Last)) || (Last == '_' && isNameCharacter(First)))
    return true;
  if (continuesNameAfterCondition(Before, After))
    return true;
  // An exponent after a number: the letter then a sign tells, or a decimal
  // point before it (a label and a name, "10 d1", have neither).
  if (isExponentLetter(First)) {
    NumberEnd N = numberAtEnd(Before);
    char Second = After.size() > 1 ? After[1] : 0;
    return N.Found && ((isSign(Second) && After.size() > 2 && isDigit(After[2])) ||
                       (N.Point && isDigit(Second)));
  }
  // The letter of the exponent, or the letter and the sign, before the
  // split.
  if (isSign(Last))
    return continuesExponent(Before.substr(0, Before.size() - 1), true, After);
  return continuesExponent(Before, false, After);
}

size_t splitWordHead(std::string_view Before, std::string_view After) {
  size_t Head = Before.size();
  while (Head > 0 && isNameCharacter(Before[Head - 1]))
    --Head;
  std::string_view Word = Before.substr(Head);
  if (Head > 0 && Before[Head - 1] == '.' && !endsDottedWord(Before.substr(0, Head))) {
    // ".an" then "d.": the dot that opens the word goes with it.
    std::string Joined(Word);
    Joined.append(After.substr(0, 6));
    return !Word.empty() && dottedWordAt(Joined) >= Word.size() ? Word.size() + 1 : 0;
  }
  if (Word.empty() || After.empty() || !isNameCharacter(After[0]) || isDigit(Word[0]))
    return 0;
  return Word.size();
}

size_t splitThenHead(std::string_view Before, std::string_view After) {
  size_t Head = Before.size(), Tail = 0;
  while (Head > 0 && isLetter(Before[Head - 1]))
    --Head;
  while (Tail < After.size() && isLetter(After[Tail]))
    ++Tail;
  std::string Word(Before.substr(Head));
  Word.append(After.substr(0, Tail));
  for (char &C : Word)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Head == Before.size() || Tail == 0 || Word != "then")
    return 0;
  size_t Bracket = Before.find_last_not_of(" \t", Head - 1);
  size_t Rest = After.find_first_not_of(" \t\r", Tail);
  if (Head == 0 || Bracket == std::string_view::npos || Before[Bracket] != ')' ||
      (Rest != std::string_view::npos && After[Rest] != '!'))
    return 0;
  return Before.size() - Head;
}

} // namespace zq
