// Evaluation of preprocessor conditions.
#include "frontend/fortran/ConditionExpression.h"

#include <limits>

namespace zq::fpp {

namespace {

// Computes the value of a preprocessor condition from its tokens. The replacement of "defined"
// comes first and needs the macro table; evaluation has no access to that table and reads each
// name still left as 0. For evaluation, blanks and comments are dropped, operator pairs are
// joined, and a recursive descent parser computes a 64-bit signed result while it reads. Failures
// come back as a message in the returned variant.
struct Operand {
  std::string Text;
  bool IsNumber = false;
  bool IsName = false;
  bool IsChar = false;
};

// Significant tokens, with two-character operators joined.
std::vector<Operand> significant(const std::vector<Token> &Tokens) {
  static constexpr std::string_view Pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
  std::vector<Operand> Out;
  for (size_t I = 0; I < Tokens.size(); ++I) {
    const Token &T = Tokens[I];
    if (T.Kind == TokenKind::Space || T.Kind == TokenKind::Newline ||
        T.Kind == TokenKind::Comment)
      continue;
    Operand O;
    O.Text = T.Text;
    O.IsNumber = T.Kind == TokenKind::Number;
    O.IsName = T.Kind == TokenKind::Identifier;
    O.IsChar = T.Kind == TokenKind::String;
    // Only directly neighbouring tokens are joined: "<=" becomes one operator, but "< =" stays two
    // because a space token lies between them.
    if (T.Kind == TokenKind::Punct && I + 1 < Tokens.size() &&
        Tokens[I + 1].Kind == TokenKind::Punct) {
      std::string Two = T.Text + Tokens[I + 1].Text;
      for (std::string_view P : Pairs)
        if (Two == P) {
          O.Text = Two;
          ++I;
          break;
        }
    }
    Out.push_back(std::move(O));
  }
  return Out;
}

// The levels call each other: conditional reads its parts through binary, binary its operands
// through unary, and unary returns to conditional for parentheses. All advance the shared Pos.
// Eval is false in a part whose value is not needed; that part is still parsed, so syntax errors
// count, but a division by zero in it does not.
class Evaluator {
public:
  explicit Evaluator(std::vector<Operand> Ops) : Ops(std::move(Ops)) {}

  std::variant<int64_t, std::string> run() {
    if (Ops.empty())
      return std::string("#if with no expression");
    int64_t V = conditional(true);
    // Operands left over after a complete expression are an error, as the second number in "1 2".
    if (!Error && Pos < Ops.size())
      fail("unexpected '" + Ops[Pos].Text + "' in preprocessor condition");
    if (Error)
      return *Error;
    return V;
  }

private:
  bool at(std::string_view Op) const { return Pos < Ops.size() && !Ops[Pos].IsChar && Ops[Pos].Text == Op; }
  // Keeps the first message, since later failures may only follow from it. Parsing goes on with a
  // 0 in place of the value, which run discards once Error is set.
  void fail(std::string Text) {
    if (!Error)
      Error = std::move(Text);
  }

  int64_t conditional(bool Eval) {
    int64_t C = binary(1, Eval);
    if (!at("?"))
      return C;
    ++Pos;
    // Both branches are always parsed to move Pos past them, but only the chosen one is evaluated.
    // The recursion makes nested conditionals group to the right.
    int64_t A = conditional(Eval && C != 0);
    if (!at(":")) {
      fail("expected ':' in preprocessor condition");
      return 0;
    }
    ++Pos;
    int64_t B = conditional(Eval && C == 0);
    return C ? A : B;
  }

  // A higher number binds tighter; 0 marks what is no binary operator, such as ")" or "?", and
  // ends the loop in binary.
  static int precedence(std::string_view Op) {
    if (Op == "||") return 1;
    if (Op == "&&") return 2;
    if (Op == "|") return 3;
    if (Op == "^") return 4;
    if (Op == "&") return 5;
    if (Op == "==" || Op == "!=") return 6;
    if (Op == "<" || Op == "<=" || Op == ">" || Op == ">=") return 7;
    if (Op == "<<" || Op == ">>") return 8;
    if (Op == "+" || Op == "-") return 9;
    if (Op == "*" || Op == "/" || Op == "%") return 10;
    return 0;
  }

  int64_t binary(int MinPrecedence, bool Eval) {
    int64_t L = unary(Eval);
    while (!Error && Pos < Ops.size() && !Ops[Pos].IsChar && !Ops[Pos].IsNumber &&
           !Ops[Pos].IsName) {
      std::string Op = Ops[Pos].Text;
      int P = precedence(Op);
      if (P == 0 || P < MinPrecedence)
        break;
      ++Pos;
      // The right side of a decided "&&" or "||" is only parsed, so "0 && 1 / 0" is 0 and no
      // error.
      bool EvalRight = Eval && !(Op == "&&" && L == 0) && !(Op == "||" && L != 0);
      // Asking for a higher precedence on the right makes equal operators group to the left: "10 -
      // 4 - 3" takes 4 alone, gets 6, then 3.
      int64_t R = binary(P + 1, EvalRight);
      L = apply(Op, L, R, Eval);
    }
    return L;
  }

  int64_t apply(const std::string &Op, int64_t L, int64_t R, bool Eval) {
    using U = uint64_t;
    if (Op == "||") return L || R;
    if (Op == "&&") return L && R;
    if (Op == "|") return L | R;
    if (Op == "^") return L ^ R;
    if (Op == "&") return L & R;
    if (Op == "==") return L == R;
    if (Op == "!=") return L != R;
    if (Op == "<") return L < R;
    if (Op == "<=") return L <= R;
    if (Op == ">") return L > R;
    if (Op == ">=") return L >= R;
    // Shifting by a negative count or by 64 or more is undefined in C++, so these counts get fixed
    // results: 0, or -1 for a negative value shifted right.
    if (Op == "<<") return R < 0 || R >= 64 ? 0 : static_cast<int64_t>(static_cast<U>(L) << R);
    if (Op == ">>") return R < 0 || R >= 64 ? (L < 0 ? -1 : 0) : L >> R;
    // Sums, differences and products are computed unsigned, where overflow wraps instead of being
    // undefined.
    if (Op == "+") return static_cast<int64_t>(static_cast<U>(L) + static_cast<U>(R));
    if (Op == "-") return static_cast<int64_t>(static_cast<U>(L) - static_cast<U>(R));
    if (Op == "*") return static_cast<int64_t>(static_cast<U>(L) * static_cast<U>(R));
    // "/" and "%"
    if (R == 0) {
      if (Eval)
        fail("division by zero in preprocessor condition");
      return 0;
    }
    // The quotient of the smallest value and -1 does not fit in 64 bits, so the division must not
    // be executed.
    if (L == std::numeric_limits<int64_t>::min() && R == -1)
      return Op == "/" ? L : 0;
    return Op == "/" ? L / R : L % R;
  }

  int64_t unary(bool Eval) {
    if (Pos >= Ops.size()) {
      fail("missing operand in preprocessor condition");
      return 0;
    }
    if (at("!") || at("~") || at("-") || at("+")) {
      std::string Op = Ops[Pos++].Text;
      // The recursion allows chains such as "!!X" and applies the innermost operator first.
      int64_t V = unary(Eval);
      if (Op == "!") return !V;
      if (Op == "~") return ~V;
      if (Op == "-") return static_cast<int64_t>(0 - static_cast<uint64_t>(V));
      return V;
    }
    if (at("(")) {
      ++Pos;
      int64_t V = conditional(Eval);
      if (!at(")")) {
        fail("missing ')' in preprocessor condition");
        return 0;
      }
      ++Pos;
      return V;
    }
    const Operand &O = Ops[Pos++];
    if (O.IsName)
      return 0; // a name that is no macro
    if (O.IsNumber)
      return number(O.Text);
    if (O.IsChar)
      return character(O.Text);
    fail("unexpected '" + O.Text + "' in preprocessor condition");
    return 0;
  }

  int64_t number(const std::string &Text) {
    size_t End = Text.size();
    // Drops the integer suffixes, so "10UL" is read as "10".
    while (End > 0 && (Text[End - 1] == 'u' || Text[End - 1] == 'U' || Text[End - 1] == 'l' ||
                       Text[End - 1] == 'L'))
      --End;
    std::string_view Digits(Text.data(), End);
    unsigned Base = 10;
    if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X')) {
      Base = 16;
      Digits.remove_prefix(2);
    } else if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'b' || Digits[1] == 'B')) {
      Base = 2;
      Digits.remove_prefix(2);
    } else if (Digits.size() > 1 && Digits[0] == '0') {
      // A leading 0 means octal, so "017" is 15; a lone "0" stays decimal.
      Base = 8;
      Digits.remove_prefix(1);
    }
    uint64_t V = 0;
    for (char C : Digits) {
      unsigned D = C >= '0' && C <= '9'   ? unsigned(C - '0')
                   : C >= 'a' && C <= 'f' ? unsigned(C - 'a' + 10)
                   : C >= 'A' && C <= 'F' ? unsigned(C - 'A' + 10)
                                          : 99;
      // Also rejects digits too large for the base, such as the 9 in "09", and characters that are
      // no digit, which get 99.
      if (D >= Base || Digits.empty()) {
        fail("invalid number '" + Text + "' in preprocessor condition");
        return 0;
      }
      V = V * Base + D;
    }
    // Values above the signed range turn negative: 0xFFFFFFFFFFFFFFFF becomes -1.
    return static_cast<int64_t>(V);
  }

  int64_t character(const std::string &Text) {
    // Double-quoted strings arrive here as well and are refused.
    if (Text.size() < 3 || Text[0] != '\'' || Text.back() != '\'') {
      fail("invalid token " + Text + " in preprocessor condition");
      return 0;
    }
    if (Text[1] != '\\')
      return static_cast<unsigned char>(Text[1]);
    switch (Text.size() > 2 ? Text[2] : 0) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return 0;
    // Any other escaped character stands for itself.
    default: return static_cast<unsigned char>(Text[2]);
    }
  }

  std::vector<Operand> Ops;
  size_t Pos = 0;
  std::optional<std::string> Error;
};

} // namespace

std::variant<int64_t, std::string> evaluateCondition(const std::vector<Token> &Tokens) {
  return Evaluator(significant(Tokens)).run();
}

// Has to run before macros are expanded in the condition, or the name after "defined" could be
// replaced by its value.
std::variant<std::vector<Token>, std::string> replaceDefined(const std::vector<Token> &Tokens,
                                                             const MacroTable &Macros) {
  std::vector<Token> Out;
  auto Next = [&](size_t I) {
    while (I < Tokens.size() && (Tokens[I].Kind == TokenKind::Space || Tokens[I].Kind == TokenKind::Newline))
      ++I;
    return I;
  };
  for (size_t I = 0; I < Tokens.size(); ++I) {
    const Token &T = Tokens[I];
    if (T.Kind != TokenKind::Identifier || T.Text != "defined") {
      Out.push_back(T);
      continue;
    }
    size_t J = Next(I + 1);
    bool Paren = J < Tokens.size() && Tokens[J].Text == "(";
    if (Paren)
      J = Next(J + 1);
    if (J >= Tokens.size() || Tokens[J].Kind != TokenKind::Identifier)
      return std::string("operator \"defined\" requires an identifier");
    // Copying the "defined" token keeps its remaining fields; only kind and text change.
    Token V = T;
    V.Kind = TokenKind::Number;
    V.Text.assign(1, Macros.isDefined(Tokens[J].Text) ? '1' : '0');
    if (Paren) {
      J = Next(J + 1);
      if (J >= Tokens.size() || Tokens[J].Text != ")")
        return std::string("missing ')' after \"defined\"");
    }
    Out.push_back(std::move(V));
    // Continues after the operand, so "defined(X) && Y" with X defined becomes "1 && Y".
    I = J;
  }
  return Out;
}

} // namespace zq::fpp
