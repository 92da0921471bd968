// Clauses of the tests a path has passed, and their consistency.
#include "checks/PathConditions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace zq {

namespace {

// The text of an expression without blanks and continuation marks, in
// lower case outside character literals.
std::string canonicalText(std::string_view Text) {
  // Tests are compared by this text, so spellings that differ in blanks or case must meet here:
  // "A( I )" gives "a(i)". Quoted text is kept, as 'A b' and 'ab' are different values.
  std::string Out;
  char Quote = 0;
  for (char C : Text) {
    if (Quote) {
      Out += C;
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      Out += C;
    } else if (C != ' ' && C != '\t' && C != '&' && C != '\n' && C != '\r') {
      Out += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
  }
  return Out;
}

// Turns a Fortran condition into clauses that all hold, each a set of (test, outcome) literals of
// which at least one is true. On the way it fills Names, which forget and consistent look up
// later.
class ClauseReader {
public:
  ClauseReader(const FortranReader &R, PathConditions::NameTable &Names,
               const ConditionNames &How)
      : R(R), Names(Names), How(How) {}

  // Holds is the outcome the path saw: false reads the condition as failed. No value means that
  // nothing could be learnt, not that the condition is false.
  std::optional<std::vector<ConditionClause>> read(SyntaxNode N, bool Holds) {
    std::string_view T = typeOf(N);
    if (T == "parenthesized_expression") {
      std::vector<SyntaxNode> K = namedChildrenOf(N);
      return K.size() == 1 ? read(K.front(), Holds) : std::nullopt;
    }
    if (T == "logical_expression")
      return logical(N, Holds);
    if (T == "relational_expression")
      return comparison(N, Holds);
    if (isFortranName(N) || T == "call_expression")
      return std::vector<ConditionClause>{{literal(N, canonicalText(R.text(N)), Holds)}};
    return std::nullopt;
  }

private:
  std::optional<std::vector<ConditionClause>> logical(SyntaxNode N, bool Holds) {
    SyntaxNode Op = fieldOf(N, "operator");
    if (isNull(Op)) {
      // .not. x
      std::vector<SyntaxNode> K = namedChildrenOf(N);
      std::vector<SyntaxChild> All = childrenOf(N);
      if (K.size() != 1 || All.empty() || canonicalText(R.text(All.front().Node)) != ".not.")
        return std::nullopt;
      // The negation moves into the outcome: .not. (i < n) passed reads as i<n failed.
      return read(K.front(), !Holds);
    }
    std::string Word = canonicalText(R.text(Op));
    if (Word != ".and." && Word != ".or.")
      return std::nullopt;
    auto L = read(fieldOf(N, "left"), Holds), Rt = read(fieldOf(N, "right"), Holds);
    // A failed .or. is a conjunction as well: when a .or. b fails, both sides have failed, and
    // each was read with Holds false above.
    bool Conjunction = (Word == ".and.") == Holds;
    if (Conjunction) {
      // Each side holds on its own: what is known of either is known.
      if (!L && !Rt)
        return std::nullopt;
      std::vector<ConditionClause> Out = L.value_or(std::vector<ConditionClause>{});
      if (Rt)
        Out.insert(Out.end(), Rt->begin(), Rt->end());
      return Out;
    }
    // One side or the other: a single clause when each side is one.
    if (!L || !Rt || L->size() != 1 || Rt->size() != 1)
      return std::nullopt;
    // With i < 1 .or. i > 5 passed, the clause is i<1 or 5<i. An unreadable side has to drop the
    // whole, since it might be the one that holds.
    ConditionClause Either = L->front();
    Either.insert(Rt->front().begin(), Rt->front().end());
    return std::vector<ConditionClause>{Either};
  }

  std::optional<std::vector<ConditionClause>> comparison(SyntaxNode N, bool Holds) {
    std::string Op = canonicalText(R.text(fieldOf(N, "operator")));
    std::string L = canonicalText(R.text(fieldOf(N, "left")));
    std::string Rt = canonicalText(R.text(fieldOf(N, "right")));
    if (L.empty() || Rt.empty())
      return std::nullopt;
    // Every comparison is an equality or a less-than, held or not.
    std::string Test;
    if (Op == "==" || Op == ".eq." || Op == "/=" || Op == ".ne.") {
      Holds = Holds == (Op == "==" || Op == ".eq.");
      return std::vector<ConditionClause>{
          {equality(N, fieldOf(N, "left"), fieldOf(N, "right"), Holds)}};
    } else if (Op == "<" || Op == ".lt." || Op == ">=" || Op == ".ge.") {
      Test = L + "<" + Rt;
      Holds = Holds == (Op == "<" || Op == ".lt.");
    } else if (Op == ">" || Op == ".gt." || Op == "<=" || Op == ".le.") {
      // Swapping the sides lets i > n and n < i share the test n<i; i <= n passed is then n<i
      // failed.
      Test = Rt + "<" + L;
      Holds = Holds == (Op == ">" || Op == ".gt.");
    } else {
      return std::nullopt;
    }
    return std::vector<ConditionClause>{{literal(N, Test, Holds)}};
  }

public:
  // a == b, with the variable and the constant when it is one of each.
  ConditionLiteral equality(SyntaxNode N, SyntaxNode A, SyntaxNode B, bool Holds) {
    std::string L = canonicalText(R.text(A)), Rt = canonicalText(R.text(B));
    // Ordering the sides as text makes n == 0 and 0 == n the same test, 0==n.
    std::string Test = std::min(L, Rt) + "==" + std::max(L, Rt);
    ConditionLiteral Out = literal(N, Test, Holds);
    if (isConstant(B) && isFortranName(A) && How.IsVariable(A))
      setEquality(Test, L, Rt);
    else if (isConstant(A) && isFortranName(B) && How.IsVariable(B))
      setEquality(Test, Rt, L);
    return Out;
  }

  // A unary expression is judged by its argument, so -1 is a constant; so is a name that
  // How.IsVariable rejects.
  bool isConstant(SyntaxNode N) const {
    std::string_view T = typeOf(N);
    if (T == "unary_expression")
      return isConstant(fieldOf(N, "argument"));
    return T == "number_literal" || T == "string_literal" || T == "boolean_literal" ||
           (isFortranName(N) && !How.IsVariable(N));
  }

private:
  void setEquality(const std::string &Test, const std::string &Var, const std::string &Value) {
    PathConditions::TestNames &T = Names[Test];
    T.Var = Var;
    T.Value = Value;
  }

public:
  // Registers the test and adds the names found under N, in the spelling of R.lower, for forget to
  // match against the changed variables.
  ConditionLiteral literal(SyntaxNode N, const std::string &Test, bool Holds) {
    PathConditions::TestNames &T = Names[Test];
    std::vector<SyntaxNode> Pending{N};
    while (!Pending.empty()) {
      SyntaxNode K = Pending.back();
      Pending.pop_back();
      if (isFortranName(K))
        T.Names.insert(R.lower(K));
      for (SyntaxNode C : namedChildren(K))
        Pending.push_back(C);
    }
    return {Test, Holds};
  }

  const FortranReader &R;
  PathConditions::NameTable &Names;
  const ConditionNames &How;
};

} // namespace

std::vector<ConditionClause> conditionClauses(const FortranReader &R, SyntaxNode Condition,
                                              bool Holds, PathConditions::NameTable &Names,
                                              const ConditionNames &How) {
  ClauseReader Reader(R, Names, How);
  return Reader.read(Condition, Holds).value_or(std::vector<ConditionClause>{});
}

// What holds right after a variable takes a constant. Clauses about the old value must go through
// forget before these are assumed: n==1 kept beside n==2 reads as a contradiction.
std::vector<ConditionClause> assignmentClauses(const FortranReader &R, SyntaxNode Left,
                                               SyntaxNode Right, PathConditions::NameTable &Names,
                                               const ConditionNames &How) {
  ClauseReader Reader(R, Names, How);
  if (!isFortranName(Left) || !How.IsVariable(Left) || !Reader.isConstant(Right))
    return {};
  // A logical becomes the same literal that read makes of a bare name, so flag = .true. decides a
  // later test of flag.
  if (is(Right, "boolean_literal"))
    return {{Reader.literal(Left, canonicalText(R.text(Left)),
                            canonicalText(R.text(Right)).starts_with(".t"))}};
  return {{Reader.equality(Left, Left, Right, true)}};
}

// Holds tells whether the case was entered. Entering case (1, 2) on k gives one clause, k is 1 or
// 2; passing it by gives two, k is not 1 and k is not 2.
std::vector<ConditionClause> caseClauses(const FortranReader &R, SyntaxNode Selector,
                                         const std::vector<SyntaxNode> &Values, bool Holds,
                                         PathConditions::NameTable &Names,
                                         const ConditionNames &How) {
  ClauseReader Reader(R, Names, How);
  if (!isFortranName(Selector) || !How.IsVariable(Selector))
    return {};
  std::vector<ConditionClause> Out;
  ConditionClause AnyOf;
  for (SyntaxNode V : Values) {
    if (is(V, "extent_specifier")) {
      // In an entered case the selector may lie in the range, so the single values prove nothing;
      // in one passed by, they are still ruled out.
      if (Holds)
        return {};
      continue;
    }
    ConditionLiteral L = Reader.equality(V, Selector, V, Holds);
    if (Holds)
      AnyOf.insert(L);
    else
      Out.push_back({L});
  }
  // An empty clause must not get in: consistent would find no literal to satisfy it and report a
  // contradiction.
  if (Holds && !AnyOf.empty())
    Out.push_back(AnyOf);
  return Out;
}

// Returns false when the clauses are found to contradict each other; the added ones stay either
// way.
bool PathConditions::assume(const std::vector<ConditionClause> &Added) {
  if (Added.empty())
    return true;
  Clauses.insert(Added.begin(), Added.end());
  return consistent();
}

// Unit propagation: a clause whose other literals are all false makes its
// last one true; a clause whose literals are all false is a contradiction.
// A variable equal to one constant differs from every other constant.
bool PathConditions::consistent() const {
  // Both maps are rebuilt on each call. A true result means only that no contradiction was found,
  // as no cases are tried: four two-literal clauses that together rule out every pairing of a and
  // b still pass.
  std::map<std::string, bool> Known;
  std::map<std::string, std::string> Equal; // variable -> the constant it equals
  auto Equality = [&](const std::string &Test) -> const TestNames * {
    if (!Names)
      return nullptr;
    auto It = Names->find(Test);
    return It == Names->end() || It->second.Var.empty() ? nullptr : &It->second;
  };
  auto ValueOf = [&](const std::string &Test) -> std::optional<bool> {
    if (auto It = Known.find(Test); It != Known.end())
      return It->second;
    // Once k equals 1, the test 2==k is false though no clause decided it.
    if (const TestNames *T = Equality(Test))
      if (auto It = Equal.find(T->Var); It != Equal.end() && It->second != T->Value)
        return false;
    return std::nullopt;
  };
  auto Set = [&](const std::string &Test, bool Value) {
    Known.emplace(Test, Value);
    const TestNames *T = Equality(Test);
    if (!T || !Value)
      return true;
    auto [It, New] = Equal.emplace(T->Var, T->Value);
    return New || It->second == T->Value;
  };
  // A round is repeated only after it decided a new test, which may settle clauses visited
  // earlier, so the loop ends.
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (const ConditionClause &C : Clauses) {
      const ConditionLiteral *Open = nullptr;
      unsigned Undecided = 0;
      bool Satisfied = false;
      for (const ConditionLiteral &L : C) {
        std::optional<bool> V = ValueOf(L.first);
        if (!V) {
          ++Undecided;
          Open = &L;
        } else if (*V == L.second) {
          Satisfied = true;
          break;
        }
      }
      if (Satisfied)
        continue;
      // With 1==k known to hold, the clause 2==k or i<n has one open literal, so i<n is set to
      // hold. Open is null when nothing is undecided, hence the order of the tests.
      if (Undecided == 0 || (Undecided == 1 && !Set(Open->first, Open->second)))
        return false;
      Changed = Changed || Undecided == 1;
    }
  }
  return true;
}

// Changed must use the lower-case spelling that literal stores. A clause goes as a whole, since
// dropping one literal would claim that one of the others holds.
void PathConditions::forget(const std::set<std::string> &Changed) {
  if (Changed.empty() || !Names)
    return;
  std::erase_if(Clauses, [&](const ConditionClause &C) {
    for (const ConditionLiteral &L : C) {
      auto It = Names->find(L.first);
      // Without an entry the names in the test are unknown, so it may depend on a changed
      // variable.
      if (It == Names->end())
        return true;
      for (const std::string &N : It->second.Names)
        if (Changed.count(N))
          return true;
    }
    return false;
  });
}

// What is known where two paths meet, whichever was taken: the clauses of both, and for the rest
// the pairings of one from each side.
PathConditions PathConditions::either(const PathConditions &A, const PathConditions &B) {
  constexpr size_t MaxProducts = 16;
  PathConditions Out;
  Out.Names = A.Names ? A.Names : B.Names;
  std::vector<ConditionClause> OnlyA, OnlyB;
  std::set_intersection(A.Clauses.begin(), A.Clauses.end(), B.Clauses.begin(), B.Clauses.end(),
                        std::inserter(Out.Clauses, Out.Clauses.end()));
  std::set_difference(A.Clauses.begin(), A.Clauses.end(), B.Clauses.begin(), B.Clauses.end(),
                      std::back_inserter(OnlyA));
  std::set_difference(B.Clauses.begin(), B.Clauses.end(), A.Clauses.begin(), A.Clauses.end(),
                      std::back_inserter(OnlyB));
  // When one side has nothing of its own, the common clauses are the whole answer. Past the limit,
  // as with 4 by 5, the rest is given up, which loses knowledge but stays true.
  if (OnlyA.empty() || OnlyB.empty() || OnlyA.size() * OnlyB.size() > MaxProducts)
    return Out;
  // (a1 and a2) or (b1 and b2) is (a1 or b1) and (a1 or b2) and ...
  for (const ConditionClause &CA : OnlyA)
    for (const ConditionClause &CB : OnlyB) {
      ConditionClause Both = CA;
      Both.insert(CB.begin(), CB.end());
      // If x held on one path and failed on the other, their pairing is true whatever x is, so it
      // would add nothing.
      bool Always = false; // holds with a test and its negation
      for (const ConditionLiteral &L : Both)
        Always = Always || Both.count({L.first, !L.second});
      if (!Always)
        Out.Clauses.insert(std::move(Both));
    }
  return Out;
}

} // namespace zq
