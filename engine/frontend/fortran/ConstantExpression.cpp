// Integer constant expressions.
#include "frontend/fortran/ConstantExpression.h"

#include <cctype>
#include <limits>

namespace zq {

// Evaluates a parsed Fortran expression to a 64-bit integer by walking down its syntax tree. An
// empty result means the value can't be told, and it passes up unchanged, so one unknown operand
// makes the whole expression unknown. Leaves are literals or names handed to the caller's lookup.
// Sums, products and powers are worked out in 128 bits and narrowed once they are known to fit.
std::optional<long long> integerLiteral(std::string_view Text) {
  size_t End = Text.find('_');
  std::string_view Digits = Text.substr(0, End);
  // Eighteen digits stay below 10^18, so the loop can't overflow a long long. Text without an
  // underscore is taken whole.
  if (Digits.empty() || Digits.size() > 18)
    return std::nullopt;
  long long V = 0;
  for (char C : Digits) {
    if (!std::isdigit(static_cast<unsigned char>(C)))
      return std::nullopt;
    V = V * 10 + (C - '0');
  }
  return V;
}

namespace {

bool fits(__int128 V) {
  return V >= std::numeric_limits<long long>::min() && V <= std::numeric_limits<long long>::max();
}

std::optional<long long> power(long long Base, long long Exp) {
  if (Exp < 0)
    return std::nullopt;
  __int128 R = 1;
  // R fits 64 bits before each multiplication, so the product fits 128. 2**62 passes, while 2**63
  // leaves the range and gives nothing.
  for (long long I = 0; I < Exp; ++I) {
    R *= Base;
    if (!fits(R))
      return std::nullopt;
  }
  return static_cast<long long>(R);
}

} // namespace

std::optional<long long> integerConstant(SyntaxNode E, const SyntaxTree &Tree,
                                         const ConstantLookup &Lookup) {
  if (isNull(E))
    return std::nullopt;
  std::string_view T = typeOf(E);
  if (T == "number_literal")
    return integerLiteral(Tree.textOf(E));
  if (T == "identifier")
    return Lookup(lowerName(Tree.textOf(E)));
  if (T == "parenthesized_expression") {
    std::vector<SyntaxNode> Inner = namedChildrenOf(E);
    return Inner.size() == 1 ? integerConstant(Inner[0], Tree, Lookup) : std::nullopt;
  }
  if (T == "unary_expression") {
    SyntaxNode Op = fieldOf(E, "operator"), Arg = fieldOf(E, "argument");
    std::optional<long long> V = integerConstant(Arg, Tree, Lookup);
    if (!V || isNull(Op))
      return std::nullopt;
    std::string_view O = Tree.textOf(Op);
    if (O == "-")
      return -*V;
    return O == "+" ? V : std::nullopt;
  }
  if (T == "math_expression") {
    std::optional<long long> L = integerConstant(fieldOf(E, "left"), Tree, Lookup);
    std::optional<long long> R = integerConstant(fieldOf(E, "right"), Tree, Lookup);
    SyntaxNode Op = fieldOf(E, "operator");
    if (!L || !R || isNull(Op))
      return std::nullopt;
    std::string_view O = Tree.textOf(Op);
    // The wide type holds any result of two 64-bit operands exactly. Even the smallest long long
    // divided by -1 is computed as 2^63 and then turned away by fits().
    __int128 V = 0;
    if (O == "+")
      V = static_cast<__int128>(*L) + *R;
    else if (O == "-")
      V = static_cast<__int128>(*L) - *R;
    else if (O == "*")
      V = static_cast<__int128>(*L) * *R;
    else if (O == "/") {
      if (*R == 0)
        return std::nullopt;
      V = static_cast<__int128>(*L) / *R; // truncates toward zero, as Fortran does
    } else if (O == "**")
      return power(*L, *R);
    else
      return std::nullopt;
    if (!fits(V))
      return std::nullopt;
    return static_cast<long long>(V);
  }
  return std::nullopt;
}

} // namespace zq
