// Conditions of `if` statements in Fortran loops: conditions the loop does
// not change (20), and conditions that compare a loop's variable with
// values the loop does not change (43).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "checks/LoopCondition.h"

#include <optional>

namespace zq {

namespace {

// Searches the unit and then its hosts outward, so a parameter declared in an enclosing procedure
// or module counts too. Name must already be in lower case, because it is compared with LowerName
// as it stands.
bool namedConstant(const FortranReader &R, const FortranUnit &U, const std::string &Name) {
  for (const FortranUnit *H = &U; H; H = H->Host)
    for (const FortranDeclarator &D : R.declarators(*H))
      if (D.LowerName == Name)
        for (SyntaxNode A : D.Attributes)
          if (R.attributeWord(A) == "parameter")
            return true;
  return false;
}

/// An operator as written, in lower case without blanks.
std::string operatorOf(const FortranReader &R, SyntaxNode N) {
  SyntaxNode Op = fieldOf(N, "operator");
  // Without an operator field the first child is taken, which is where a prefix operator stands.
  if (isNull(Op))
    Op = childAt(N, 0);
  std::string Out;
  for (char C : R.text(Op))
    if (C != ' ')
      Out += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Out;
}

// Gives both spellings one value: .gt. and > are GT. Op has to come from operatorOf, since only
// lower-case text without blanks matches. The empty result is also how read() detects an unknown
// operator.
std::optional<ConditionTerm::Comparison> comparisonOf(const std::string &Op) {
  static const std::pair<const char *, ConditionTerm::Comparison> Table[] = {
      {"==", ConditionTerm::EQ}, {".eq.", ConditionTerm::EQ}, {"/=", ConditionTerm::NE},
      {".ne.", ConditionTerm::NE}, {"<", ConditionTerm::LT},  {".lt.", ConditionTerm::LT},
      {"<=", ConditionTerm::LE}, {".le.", ConditionTerm::LE}, {">", ConditionTerm::GT},
      {".gt.", ConditionTerm::GT}, {">=", ConditionTerm::GE}, {".ge.", ConditionTerm::GE}};
  for (auto [Text, C] : Table)
    if (Op == Text)
      return C;
  return std::nullopt;
}

/// Builds the condition terms of a Fortran expression: none when it holds
/// anything whose value the checks cannot follow (function references,
/// array elements, fields, names the unit does not know).
class ConditionReader {
public:
  ConditionReader(const FortranReader &R, const FortranUnit &U, const std::vector<const Use *> &Uses)
      : R(R), U(U), Uses(Uses) {
    // Internal procedures change their host's variables unseen.
    HostAssociated = (U.Host && !U.Host->isModule()) || !R.hosted(U).empty();
  }

  // Works bottom-up: one operand that cannot be read empties the whole condition. For (i + 1) <= n
  // the parentheses vanish and the result is a Compare with LE over two operands, the Add of i and
  // 1, and n.
  std::optional<ConditionTerm> read(SyntaxNode N) const {
    std::string_view T = typeOf(N);
    if (T == "call_expression" || T == "derived_type_member_expression" ||
        T.find("preproc") != std::string_view::npos)
      return std::nullopt;
    if (T == "parenthesized_expression" && namedChildCount(N) == 1)
      return read(namedChildAt(N, 0));
    ConditionTerm Out;
    Out.Text = std::string(R.text(N));
    Out.At = R.at(N);
    if (T == "identifier") {
      Out.K = ConditionTerm::Name;
      Out.Shared = HostAssociated;
      // A name needs either a recorded use at this very position or a parameter declaration. Var
      // is set only in the first case.
      if (const Use *Found = useAt(Uses, Out.At))
        Out.Var = Found->Var.get();
      else if (!namedConstant(R, U, R.lower(N)))
        return std::nullopt;
      return Out;
    }
    std::string Op = T == "relational_expression" || T == "logical_expression" ||
                             T == "math_expression" || T == "unary_expression"
                         ? operatorOf(R, N)
                         : std::string();
    Out.K = ConditionTerm::Arithmetic;
    if (T == "number_literal" && Out.Text.find_first_not_of("0123456789") == std::string::npos)
      Out.Value = std::stoll(Out.Text);
    if (namedChildCount(N) == 0 || Out.Value) {
      Out.K = ConditionTerm::Constant;
      return Out;
    }
    if (T == "relational_expression") {
      Out.K = ConditionTerm::Compare;
      // EQ is a mere filler for an unknown operator. The check after the operands are read rejects
      // such a term, so the filler is not returned.
      Out.Op = comparisonOf(Op).value_or(ConditionTerm::EQ);
    } else if (T == "logical_expression") {
      // Other logical operators, such as .eqv., fall to Arithmetic: the operands are still read
      // and kept, but the term does not say how they combine.
      Out.K = Op == ".and." ? ConditionTerm::And
              : Op == ".or." ? ConditionTerm::Or
              : Op == ".not." ? ConditionTerm::Not
                              : ConditionTerm::Arithmetic;
    } else if (T == "math_expression") {
      Out.K = Op == "+" ? ConditionTerm::Add : Op == "-" ? ConditionTerm::Sub : ConditionTerm::Arithmetic;
    } else if (T == "unary_expression") {
      if (Op != "-" && Op != "+")
        return std::nullopt; // a defined operator
      if (Op == "+")
        return read(fieldOf(N, "argument"));
      Out.K = ConditionTerm::Negate;
    }
    // Operands keep their source order, which matters for Sub and the ordered comparisons: n - 1
    // is not 1 - n.
    for (SyntaxNode K : namedChildren(N)) {
      if (is(K, "user_defined_operator"))
        return std::nullopt;
      std::optional<ConditionTerm> Kid = read(K);
      if (!Kid)
        return std::nullopt;
      Out.Operands.push_back(std::move(*Kid));
    }
    bool Binary = Out.K == ConditionTerm::Compare || Out.K == ConditionTerm::Add ||
                  Out.K == ConditionTerm::Sub || Out.K == ConditionTerm::And ||
                  Out.K == ConditionTerm::Or;
    // Fixes the operand count by kind: two for the binary kinds, one for Negate and Not.
    // Arithmetic terms carry no such promise.
    if ((Binary && Out.Operands.size() != 2) ||
        ((Out.K == ConditionTerm::Negate || Out.K == ConditionTerm::Not) && Out.Operands.size() != 1) ||
        (Out.K == ConditionTerm::Compare && !comparisonOf(Op)))
      return std::nullopt;
    return Out;
  }

private:
  // The three references are not owned, so the reader, the unit and the vector of uses must
  // outlive this object.
  const FortranReader &R;
  const FortranUnit &U;
  const std::vector<const Use *> &Uses;
  bool HostAssociated = false;
};

// Takes each if and else if that stands in a loop, turns its condition into terms once, and hands
// the same terms to both checks. A condition that cannot be read is skipped for both. The checks
// are independent, so one statement may get two reports.
class FortranLoopConditionChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::vector<const Use *> Uses = F->Body->allUses();
      ConditionReader Reader(R, *U, Uses);
      for (SyntaxNode S : U->Nodes) {
        bool ElseIf = is(S, "elseif_clause");
        if (!is(S, "inline_if_statement") && !is(S, "block_if_statement") && !ElseIf)
          continue;
        ZQOpaquePosition At = R.at(S);
        const ScopeNode *Loop = loopAround(*F, At);
        SyntaxNode Condition = childOfType(S, "parenthesized_expression");
        if (!Loop || isNull(Condition))
          continue;
        std::optional<ConditionTerm> Cond = Reader.read(Condition);
        if (!Cond)
          continue;
        std::string Text(R.text(Condition));
        std::vector<const ConditionTerm *> Variables;
        // An else if is evaluated only after the conditions before it have failed, so it cannot be
        // moved out of the loop on its own. It is still examined for an iteration split below.
        if (!ElseIf)
          Variables = invariantVariables(*Cond, *Loop);
        if (!Variables.empty())
          R.setProcedure(reportInvariantCondition(Out, At, Text, *Loop, Variables).Context, *U);
        if (ZQOpaqueCheck *C = reportIterationSplit(Out, At, Text, *Cond, *Loop))
          R.setProcedure(C->Context, *U);
      }
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranInvariantConditionChecks() {
  return std::make_unique<FortranLoopConditionChecks>();
}

} // namespace zq
