//===- TreeText.cpp - Canonical layout of printed syntax trees ----------===//

#include "grammar/fortran/test/TreeText.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo::grammar {
namespace {

enum class TokenKind { Open, Close, Quoted, Word };

// Text points into the string given to tokenize, which has to outlive the tokens.
struct Token {
  TokenKind Kind;
  StringRef Text;
};

Expected<SmallVector<Token, 64>> tokenize(StringRef Text) {
  SmallVector<Token, 64> Tokens;
  size_t I = 0;
  while (I < Text.size()) {
    char C = Text[I];
    if (isSpace(C)) {
      ++I;
    } else if (C == '(' || C == ')') {
      Tokens.push_back({C == '(' ? TokenKind::Open : TokenKind::Close,
                        Text.substr(I, 1)});
      ++I;
    } else if (C == '"') {
      // Everything up to the next quote belongs to the type, so a quoted parenthesis becomes a
      // Quoted token and does not count towards the nesting.
      size_t End = Text.find('"', I + 1);
      if (End == StringRef::npos)
        return createStringError(inconvertibleErrorCode(),
                                 "unterminated quoted node type at offset %zu",
                                 I);
      Tokens.push_back({TokenKind::Quoted, Text.slice(I, End + 1)});
      I = End + 1;
    } else {
      size_t End = I;
      while (End < Text.size() && !isSpace(Text[End]) && Text[End] != '(' &&
             Text[End] != ')' && Text[End] != '"')
        ++End;
      Tokens.push_back({TokenKind::Word, Text.slice(I, End)});
      I = End;
    }
  }
  return Tokens;
}

bool isFieldLabel(const Token &T) {
  return T.Kind == TokenKind::Word && T.Text.ends_with(":");
}

} // namespace

Expected<std::string> layoutTreeText(StringRef Text) {
  auto Tokens = tokenize(Text);
  if (!Tokens)
    return Tokens.takeError();

  std::string Out;
  unsigned Depth = 0;
  // Whether the next node starts a new line (false right after a field
  // label, which shares the line of its node).
  bool NewLine = true;
  auto startNode = [&] {
    if (NewLine) {
      if (!Out.empty())
        Out += '\n';
      Out.append(2 * Depth, ' ');
    }
    NewLine = true;
  };

  // The text (a b: (c) "+") becomes three lines: (a first, then b: (c) and "+") with two blanks
  // before each.
  for (const Token &T : *Tokens) {
    switch (T.Kind) {
    case TokenKind::Open:
      // Runs before Depth grows, so the node is indented at its parent's depth and its children
      // one step deeper.
      startNode();
      Out += '(';
      ++Depth;
      NewLine = false; // the type follows directly
      break;
    case TokenKind::Close:
      // Depth is unsigned and would wrap around, so the test comes before the decrement.
      if (Depth == 0)
        return createStringError(inconvertibleErrorCode(),
                                 "unbalanced ')' in tree text");
      --Depth;
      Out += ')';
      NewLine = true;
      break;
    case TokenKind::Quoted:
    case TokenKind::Word:
      if (!NewLine) {
        // The type after "(" or the node after a field label.
        Out += T.Text;
        NewLine = true;
      } else if (isFieldLabel(T) || T.Kind == TokenKind::Quoted) {
        startNode();
        Out += T.Text;
      } else {
        // Positions and other words continue the current line.
        Out += ' ';
        // Hence (MISSING identifier) stays on one line, whereas the quoted type in (MISSING ")")
        // takes the branch above and gets its own line.
        Out += T.Text;
      }
      // Comes after the branches because they leave NewLine true; a label has to clear it so that
      // its node joins the line.
      if (isFieldLabel(T)) {
        Out += ' ';
        NewLine = false;
      }
      break;
    }
  }
  if (Depth != 0)
    return createStringError(inconvertibleErrorCode(),
                             "unbalanced '(' in tree text");
  return Out;
}

} // namespace talvo::grammar
