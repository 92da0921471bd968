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

class ClauseReader {
public:
  ClauseReader(const FortranReader &R, PathConditions::NameTable &Names,
               const std::function<bool(TSNode)> &IsGlobal)
      : R(R), Names(Names), IsGlobal(IsGlobal) {}

  std::optional<std::vector<ConditionClause>> read(TSNode N, bool Holds) {
    std::string_view T = typeOf(N);
    if (T == "parenthesized_expression") {
      std::vector<TSNode> K = namedChildrenOf(N);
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
  std::optional<std::vector<ConditionClause>> logical(TSNode N, bool Holds) {
    TSNode Op = fieldOf(N, "operator");
    if (ts_node_is_null(Op)) {
      // .not. x
      std::vector<TSNode> K = namedChildrenOf(N);
      std::vector<SyntaxChild> All = childrenOf(N);
      if (K.size() != 1 || All.empty() || canonicalText(R.text(All.front().Node)) != ".not.")
        return std::nullopt;
      return read(K.front(), !Holds);
    }
    std::string Word = canonicalText(R.text(Op));
    if (Word != ".and." && Word != ".or.")
      return std::nullopt;
    auto L = read(fieldOf(N, "left"), Holds), Rt = read(fieldOf(N, "right"), Holds);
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
    ConditionClause Either = L->front();
    Either.insert(Rt->front().begin(), Rt->front().end());
    return std::vector<ConditionClause>{Either};
  }

  std::optional<std::vector<ConditionClause>> comparison(TSNode N, bool Holds) {
    std::string Op = canonicalText(R.text(fieldOf(N, "operator")));
    std::string L = canonicalText(R.text(fieldOf(N, "left")));
    std::string Rt = canonicalText(R.text(fieldOf(N, "right")));
    if (L.empty() || Rt.empty())
      return std::nullopt;
    // Every comparison is an equality or a less-than, held or not.
    std::string Test;
    if (Op == "==" || Op == ".eq." || Op == "/=" || Op == ".ne.") {
      Test = std::min(L, Rt) + "==" + std::max(L, Rt);
      Holds = Holds == (Op == "==" || Op == ".eq.");
    } else if (Op == "<" || Op == ".lt." || Op == ">=" || Op == ".ge.") {
      Test = L + "<" + Rt;
      Holds = Holds == (Op == "<" || Op == ".lt.");
    } else if (Op == ">" || Op == ".gt." || Op == "<=" || Op == ".le.") {
      Test = Rt + "<" + L;
      Holds = Holds == (Op == ">" || Op == ".gt.");
    } else {
      return std::nullopt;
    }
    return std::vector<ConditionClause>{{literal(N, Test, Holds)}};
  }

  ConditionLiteral literal(TSNode N, const std::string &Test, bool Holds) {
    PathConditions::TestNames &T = Names[Test];
    std::vector<TSNode> Pending{N};
    while (!Pending.empty()) {
      TSNode K = Pending.back();
      Pending.pop_back();
      if (isFortranName(K)) {
        T.Names.insert(R.lower(K));
        T.Global = T.Global || IsGlobal(K);
      }
      for (TSNode C : namedChildrenOf(K))
        Pending.push_back(C);
    }
    return {Test, Holds};
  }

  const FortranReader &R;
  PathConditions::NameTable &Names;
  const std::function<bool(TSNode)> &IsGlobal;
};

} // namespace

std::vector<ConditionClause> conditionClauses(const FortranReader &R, TSNode Condition,
                                              bool Holds, PathConditions::NameTable &Names,
                                              const std::function<bool(TSNode)> &IsGlobal) {
  ClauseReader Reader(R, Names, IsGlobal);
  return Reader.read(Condition, Holds).value_or(std::vector<ConditionClause>{});
}

bool PathConditions::assume(const std::vector<ConditionClause> &Added) {
  if (Added.empty())
    return true;
  Clauses.insert(Added.begin(), Added.end());
  return consistent();
}

// Unit propagation: a clause whose other literals are all false makes its
// last one true; a clause whose literals are all false is a contradiction.
bool PathConditions::consistent() const {
  std::map<std::string, bool> Known;
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (const ConditionClause &C : Clauses) {
      const ConditionLiteral *Open = nullptr;
      unsigned Undecided = 0;
      bool Satisfied = false;
      for (const ConditionLiteral &L : C) {
        auto It = Known.find(L.first);
        if (It == Known.end()) {
          ++Undecided;
          Open = &L;
        } else if (It->second == L.second) {
          Satisfied = true;
          break;
        }
      }
      if (Satisfied)
        continue;
      if (Undecided == 0)
        return false;
      if (Undecided == 1) {
        Known.emplace(Open->first, Open->second);
        Changed = true;
      }
    }
  }
  return true;
}

void PathConditions::forget(const std::set<std::string> &Changed) {
  if (Changed.empty() || !Names)
    return;
  std::erase_if(Clauses, [&](const ConditionClause &C) {
    for (const ConditionLiteral &L : C) {
      auto It = Names->find(L.first);
      if (It == Names->end())
        return true;
      for (const std::string &N : It->second.Names)
        if (Changed.count(N))
          return true;
    }
    return false;
  });
}

void PathConditions::forgetGlobal() {
  if (!Names)
    return;
  std::erase_if(Clauses, [&](const ConditionClause &C) {
    for (const ConditionLiteral &L : C) {
      auto It = Names->find(L.first);
      if (It == Names->end() || It->second.Global)
        return true;
    }
    return false;
  });
}

PathConditions PathConditions::common(const PathConditions &A, const PathConditions &B) {
  PathConditions Out;
  Out.Names = A.Names ? A.Names : B.Names;
  std::set_intersection(A.Clauses.begin(), A.Clauses.end(), B.Clauses.begin(), B.Clauses.end(),
                        std::inserter(Out.Clauses, Out.Clauses.end()));
  return Out;
}

} // namespace zq
