// Variables read with no value: locals never assigned (62) and intent(out)
// arguments never assigned (64). A variable counts as assigned by any
// write, update, read statement or passing to a procedure that may change
// it, on any path; the checks report only what no path assigns. Locals
// assigned on some paths only and read where another path reaches without
// a value (63) come from the paths of the procedure's structured
// statements.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/DeclarationReader.h"

#include <cstdlib>
#include <map>
#include <set>

namespace zq {

namespace {

struct Access {
  bool Read = false, Written = false;
};

// How the procedure's own statements touch each name.
std::map<std::string, Access> accessesOf(const ZQOpaqueFunction &F) {
  std::map<std::string, Access> Out;
  for (const Use *U : F.Body->allUses()) {
    if (!U->Var)
      continue;
    Access &A = Out[U->Var->Name];
    A.Read = A.Read || U->Kind != UseKind::Write;
    A.Written = A.Written || U->Kind != UseKind::Read || U->Escapes;
  }
  return Out;
}

// Names the syntax gives values to in ways the uses may not show: input
// lists, internal files, COMMON, EQUIVALENCE, DATA, NAMELIST, SAVE, pointer
// targets, associate names and the indexes of implied do, forall and do
// concurrent (with every other name of those constructs).
std::set<std::string> otherwiseDefined(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  std::vector<TSNode> Pending;
  for (TSNode S : U.Nodes) {
    std::string_view T = typeOf(S);
    if (T == "input_item_list" || T == "unit_identifier" || T == "common_statement" ||
        T == "equivalence_statement" || T == "data_statement" || T == "namelist_statement" ||
        T == "save_statement" ||
        T == "pointer_association_statement" || T == "implied_do_loop_expression" ||
        T == "triplet_spec" || T == "concurrent_control" || T == "association" ||
        T == "loop_control_expression")
      Pending.push_back(S);
  }
  while (!Pending.empty()) {
    TSNode N = Pending.back();
    Pending.pop_back();
    if (isFortranName(N))
      Out.insert(R.lower(N));
    for (TSNode K : namedChildrenOf(N))
      Pending.push_back(K);
  }
  return Out;
}

bool hasAnyAttribute(const FortranReader &R, const FortranDeclarator &D,
                     std::initializer_list<std::string_view> Words) {
  for (TSNode A : D.Attributes)
    for (std::string_view W : Words)
      if (R.attributeWord(A) == W)
        return true;
  return false;
}

// The local scalars a path has assigned: on every path that reaches a
// point (Must) and on some path (May). A path that leaves (return, stop,
// exit, cycle) is dead and does not reach what follows.
struct Flow {
  std::set<std::string> Must, May;
  bool Live = true;
};

Flow join(const Flow &A, const Flow &B) {
  if (!A.Live)
    return B;
  if (!B.Live)
    return A;
  Flow Out;
  for (const std::string &N : A.Must)
    if (B.Must.count(N))
      Out.Must.insert(N);
  Out.May = A.May;
  Out.May.insert(B.May.begin(), B.May.end());
  return Out;
}

// Follows the structured statements of a procedure and reports the first
// read of each tracked name that some path reaches with a value and another
// without. Gives up (Unknown) on control flow it does not follow.
class PathWalker {
public:
  PathWalker(const FortranReader &R, const std::vector<const Use *> &Uses,
             const std::set<std::string> &Tracked)
      : R(R), Uses(Uses), Tracked(Tracked) {}

  bool Unknown = false;
  /// The first conditionally assigned read of each name.
  std::map<std::string, TSNode> Reads;

  void block(TSNode Parent, Flow &F) {
    for (TSNode S : namedChildrenOf(Parent))
      if (!Unknown && !structural(S))
        statement(S, F);
  }

private:
  struct Loop {
    std::vector<Flow> Exits;
  };

  static bool structural(TSNode N) {
    static const std::set<std::string_view> Skipped = {
        "end_of_statement", "block_label", "statement_label", "block_label_start_expression",
        "end_if_statement", "end_do_loop_statement", "end_select_statement", "do_statement",
        "selector", "elseif_clause", "else_clause", "case_statement", "parenthesized_expression",
        "case_value_range_list", "comment", "internal_procedures"};
    return Skipped.count(typeOf(N));
  }

  // Reads first, then what the statement assigns (a name passed to a call
  // counts as assigned).
  void simple(TSNode S, Flow &F) {
    std::vector<TSNode> Pending{S};
    std::vector<std::string> Written;
    while (!Pending.empty()) {
      TSNode N = Pending.back();
      Pending.pop_back();
      std::vector<TSNode> Kids = namedChildrenOf(N);
      Pending.insert(Pending.end(), Kids.rbegin(), Kids.rend());
      if (!isFortranName(N))
        continue;
      std::string Name = R.lower(N);
      if (!Tracked.count(Name))
        continue;
      const Use *U = Uses.at(R.at(N));
      if (!U)
        continue;
      if (U->Kind != UseKind::Write && !U->Escapes && F.Live && F.May.count(Name) &&
          !F.Must.count(Name) && !Reads.count(Name) && !guardedAlike(Name))
        Reads.emplace(Name, N);
      if (U->Kind != UseKind::Read || U->Escapes) {
        Written.push_back(Name);
        Guards[Name].insert(Conditions.begin(), Conditions.end());
      }
    }
    for (const std::string &N : Written) {
      F.Must.insert(N);
      F.May.insert(N);
    }
  }

  // Whether a test around the read also guards an assignment of the name:
  // the paths that test the same condition twice are not told apart, so
  // such reads are left alone.
  bool guardedAlike(const std::string &Name) const {
    auto It = Guards.find(Name);
    if (It == Guards.end())
      return false;
    for (const std::string &C : Conditions)
      if (It->second.count(C))
        return true;
    return false;
  }

  std::string condition(TSNode N) const {
    std::string Out;
    for (char C : lowerName(R.text(N)))
      if (C != ' ' && C != '\t' && C != '&' && C != '\n')
        Out += C;
    return Out;
  }

  // A block that runs when a condition holds.
  void guarded(TSNode Test, TSNode Block, Flow &F) {
    Conditions.push_back(condition(Test));
    block(Block, F);
    Conditions.pop_back();
  }

  void statement(TSNode S, Flow &F) {
    std::string_view T = typeOf(S);
    if (T == "if_statement") {
      for (TSNode K : namedChildrenOf(S))
        statement(K, F);
    } else if (T == "inline_if_statement") {
      TSNode Test = childOfType(S, "parenthesized_expression");
      simple(Test, F);
      Flow Taken = F;
      guarded(Test, S, Taken);
      F = join(F, Taken);
    } else if (T == "block_if_statement") {
      TSNode Test = childOfType(S, "parenthesized_expression");
      simple(Test, F);
      Flow Out = F;
      guarded(Test, S, Out);
      bool Else = false;
      for (TSNode K : namedChildrenOf(S)) {
        Flow Branch = F;
        if (is(K, "elseif_clause")) {
          TSNode Next = childOfType(K, "parenthesized_expression");
          simple(Next, F);
          Branch = F;
          guarded(Next, K, Branch);
        } else if (is(K, "else_clause")) {
          Else = true;
          block(K, Branch);
        } else {
          continue;
        }
        Out = join(Out, Branch);
      }
      F = Else ? Out : join(Out, F);
    } else if (T == "select_case_statement") {
      simple(childOfType(S, "selector"), F);
      Flow Out;
      Out.Live = false;
      bool Default = false;
      for (TSNode K : namedChildrenOf(S)) {
        if (!is(K, "case_statement"))
          continue;
        Default = Default || ts_node_is_null(childOfType(K, "case_value_range_list"));
        Flow Branch = F;
        block(K, Branch);
        Out = join(Out, Branch);
      }
      F = Default ? Out : join(Out, F);
    } else if (T == "do_loop") {
      doLoop(S, F);
    } else if (T == "keyword_statement") {
      jump(S, F);
    } else if (T == "stop_statement") {
      F.Live = false;
    } else if (T == "subroutine_call" && stops(S)) {
      simple(S, F);
      F.Live = false;
    } else if (T == "block_construct" || T == "associate_statement") {
      // Straight-line code with names of its own: treat as the enclosing sequence.
      block(S, F);
    } else if (T == "arithmetic_if_statement" || T == "do_label_statement" ||
               T == "select_type_statement" || T == "select_rank_statement" ||
               T == "entry_statement" || T.substr(0, 8) == "preproc_") {
      Unknown = true;
    } else {
      simple(S, F);
    }
  }

  // A loop may run no time unless its bounds are literals with the first
  // not above the last; a loop without control runs until an exit.
  void doLoop(TSNode S, Flow &F) {
    TSNode Do = childOfType(S, "do_statement");
    TSNode Control = childOfType(Do, "loop_control_expression");
    bool Forever = namedChildrenOf(Do).empty();
    bool Runs = Forever || positiveTrips(Control);
    simple(Do, F);
    Loops.emplace_back();
    Flow Body = F;
    block(S, Body);
    Flow Out = Forever ? Flow{{}, {}, false} : Body;
    for (const Flow &E : Loops.back().Exits)
      Out = join(Out, E);
    Loops.pop_back();
    F = Runs ? Out : join(Out, F);
  }

  bool positiveTrips(TSNode Control) const {
    if (ts_node_is_null(Control))
      return false;
    std::vector<TSNode> Parts = namedChildrenOf(Control);
    if (Parts.size() != 3 || !is(Parts[1], "number_literal") || !is(Parts[2], "number_literal"))
      return false;
    char *End = nullptr;
    std::string First(R.text(Parts[1])), Last(R.text(Parts[2]));
    long A = std::strtol(First.c_str(), &End, 10);
    if (*End)
      return false;
    long B = std::strtol(Last.c_str(), &End, 10);
    return !*End && A <= B;
  }

  void jump(TSNode S, Flow &F) {
    std::string Word = lowerName(R.text(S)).substr(0, 2);
    if (Word == "co")
      return;
    if (Word == "re") {
      simple(S, F);
      F.Live = false;
      return;
    }
    // exit and cycle of the innermost loop; named ones and go to are not followed.
    if ((Word != "ex" && Word != "cy") || Loops.empty() || !namedChildrenOf(S).empty()) {
      Unknown = true;
      return;
    }
    // A cycle reaches the loop's end, which is what follows the loop when it stops.
    Loops.back().Exits.push_back(F);
    F.Live = false;
  }

  bool stops(TSNode Call) const {
    TSNode Name = ts_node_child_by_field_name(Call, "subroutine", 10);
    if (!isFortranName(Name))
      return false;
    std::string N = R.lower(Name);
    return N == "abort" || N == "exit" || N == "mpi_abort";
  }

  const FortranReader &R;
  UsesByPlace Uses;
  const std::set<std::string> &Tracked;
  std::vector<Loop> Loops;
  std::vector<std::string> Conditions; // the tests around the statement
  std::map<std::string, std::set<std::string>> Guards; // tests around assignments
};

class FortranDataFlowChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    for (const auto &U : R.units()) {
      if (!U->isProcedure() && U->K != FortranUnit::Program)
        continue;
      // Contained procedures may assign the unit's names through host
      // association.
      if (!ts_node_is_null(childOfType(U->Node, "internal_procedures")) ||
          is(U->Node, "translation_unit"))
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      check(R, *U, *F, Out);
    }
  }

private:
  static void check(const FortranReader &R, const FortranUnit &U, const ZQOpaqueFunction &F,
                    CheckCollector &Out) {
    std::map<std::string, Access> Accesses = accessesOf(F);
    std::set<std::string> Dummies, Excluded = otherwiseDefined(R, U);
    for (TSNode D : U.Dummies)
      Dummies.insert(R.lower(D));
    if (!U.Result.empty())
      Excluded.insert(U.Result);
    std::vector<FortranDeclarator> All = R.declarators(U);
    // Attributes may come from several statements of one name.
    std::set<std::string> Special, OutArguments, Arrays;
    for (const FortranDeclarator &D : All) {
      if (hasAnyAttribute(R, D, {"dimension", "codimension"}) ||
          !ts_node_is_null(childOfType(D.Declarator, "size")) || is(D.Declarator, "coarray_declarator"))
        Arrays.insert(D.LowerName);
      if (hasAnyAttribute(R, D, {"allocatable", "pointer", "target", "save", "parameter",
                                 "external", "volatile", "asynchronous", "value"}) ||
          is(D.Type, "derived_type") || is(D.Type, "declared_type") ||
          is(D.Type, "procedure") ||
          (!isFortranName(D.Declarator) && !is(D.Declarator, "sized_declarator")))
        Special.insert(D.LowerName);
      for (TSNode A : D.Attributes)
        if (R.attributeWord(A) == "intent" && intentOfAttribute(A) == Intent::Out)
          OutArguments.insert(D.LowerName);
    }
    std::set<std::string> Done, Tracked;
    for (const FortranDeclarator &D : All) {
      const std::string &Name = D.LowerName;
      if (ts_node_is_null(D.Type) || Special.count(Name) || Excluded.count(Name) ||
          !Done.insert(Name).second)
        continue;
      auto It = Accesses.find(Name);
      Access A = It == Accesses.end() ? Access() : It->second;
      if (A.Written) {
        if (A.Read && !Dummies.count(Name) && !Arrays.count(Name))
          Tracked.insert(Name);
        continue;
      }
      if (Dummies.count(Name)) {
        if (!OutArguments.count(Name))
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckUninitializedOutput, R.at(D.Name));
        C.Suggestion = "Assign a value to the intent(out) argument '" + Name + "' of '" + U.Name +
                       "' on every path, or declare it intent(inout)";
      } else if (A.Read) {
        ZQOpaqueCheck &C = Out.functionCheck(CheckUninitialized, R.at(D.Name));
        C.Suggestion = "Assign a value to '" + Name + "' before it is read";
      }
    }
    if (!Tracked.empty())
      checkPaths(R, U, F, Tracked, Out);
  }

  static void checkPaths(const FortranReader &R, const FortranUnit &U, const ZQOpaqueFunction &F,
                         const std::set<std::string> &Tracked, CheckCollector &Out) {
    // A bare `save` keeps every local from the call before.
    for (TSNode S : U.Nodes)
      if (ts_node_has_error(S) || (is(S, "save_statement") && namedChildrenOf(S).empty()))
        return;
    std::vector<const Use *> Uses = F.Body->allUses();
    PathWalker W(R, Uses, Tracked);
    Flow Entry;
    W.block(U.Node, Entry);
    if (W.Unknown)
      return;
    for (const auto &[Name, Read] : W.Reads) {
      ZQOpaqueCheck &C = Out.functionCheck(CheckConditionallyInitialized, R.at(Read));
      C.Suggestion = "Assign a value to '" + Name + "' on every path that reaches this read";
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranDataFlowChecks() {
  return std::make_unique<FortranDataFlowChecks>();
}

} // namespace zq
