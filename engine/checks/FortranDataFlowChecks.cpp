// Variables read with no value: locals never assigned (62) and intent(out)
// arguments never assigned (64). A variable counts as assigned by any
// write, update, read statement or passing to a procedure that may change
// it, on any path; the checks report only what no path assigns. Locals
// assigned on some paths only and read where another path reaches without
// a value (63) come from the paths of the procedure's structured
// statements.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "checks/PathConditions.h"
#include "frontend/fortran/DeclarationReader.h"
#include "model/FileText.h"
#include "model/NameChars.h"

#include <algorithm>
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
// targets, associate names, the variables of do loops and the indexes of
// implied do, forall and do concurrent (with every other name of those
// constructs).
std::set<std::string> otherwiseDefined(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  std::vector<SyntaxNode> Pending;
  for (SyntaxNode S : U.Nodes) {
    std::string_view T = typeOf(S);
    if (T == "input_item_list" || T == "unit_identifier" || T == "common_statement" ||
        T == "equivalence_statement" || T == "data_statement" || T == "namelist_statement" ||
        T == "save_statement" ||
        T == "pointer_association_statement" || T == "implied_do_loop_expression" ||
        T == "triplet_spec" || T == "concurrent_control" || T == "association")
      Pending.push_back(S);
    // A do loop assigns its variable; its bounds and step are read.
    else if (T == "loop_control_expression" && !isNull(firstNamedChild(S)))
      Pending.push_back(firstNamedChild(S));
  }
  while (!Pending.empty()) {
    SyntaxNode N = Pending.back();
    Pending.pop_back();
    if (isFortranName(N))
      Out.insert(R.lower(N));
    for (SyntaxNode K : namedChildren(N))
      Pending.push_back(K);
  }
  return Out;
}

// Names passed whole as actual arguments of `call` statements: an array
// passed so may be a placeholder the callee never reads, or work space it
// fills.
std::set<std::string> wholeArguments(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  for (SyntaxNode S : U.Nodes) {
    if (!is(S, "subroutine_call"))
      continue;
    for (SyntaxNode A : namedChildren(childOfType(S, "argument_list")))
      if (isFortranName(A))
        Out.insert(R.lower(A));
  }
  return Out;
}

bool hasAnyAttribute(const FortranReader &R, const FortranDeclarator &D,
                     std::initializer_list<std::string_view> Words) {
  for (SyntaxNode A : D.Attributes)
    for (std::string_view W : Words)
      if (R.attributeWord(A) == W)
        return true;
  return false;
}

// The local scalars one path has assigned: on that path for sure (Must)
// and on some path merged into it (May), with what the path knows of the
// tests it passed.
struct Path {
  std::set<std::string> Must, May;
  PathConditions Known;
};

// The paths that reach a point; none when every path has left (return,
// stop, exit, cycle). Paths that assigned the same names are one path.
struct Flow {
  std::vector<Path> Paths;
  bool live() const { return !Paths.empty(); }
};

// More paths than this are followed as one, as if no test were known.
constexpr size_t MaxPaths = 32;

Path merged(const Path &A, const Path &B) {
  Path Out;
  for (const std::string &N : A.Must)
    if (B.Must.count(N))
      Out.Must.insert(N);
  Out.May = A.May;
  Out.May.insert(B.May.begin(), B.May.end());
  Out.Known = PathConditions::either(A.Known, B.Known);
  return Out;
}

Flow join(const Flow &A, const Flow &B) {
  Flow Out = A;
  for (const Path &P : B.Paths) {
    auto Same = std::find_if(Out.Paths.begin(), Out.Paths.end(),
                             [&](const Path &Q) { return Q.Must == P.Must; });
    if (Same == Out.Paths.end())
      Out.Paths.push_back(P);
    else
      *Same = merged(*Same, P);
  }
  if (Out.Paths.size() > MaxPaths) {
    Path All = Out.Paths.front();
    for (const Path &P : Out.Paths)
      All = merged(All, P);
    Out.Paths = {All};
  }
  return Out;
}

// Follows the structured statements of a procedure and reports the first
// read of each tracked name that some path reaches with a value and another
// without. Paths whose tests contradict each other are dropped. Gives up
// (Unknown) on control flow it does not follow.
class PathWalker {
public:
  PathWalker(const FortranReader &R, const std::vector<const Use *> &Uses,
             const std::set<std::string> &Tracked)
      : R(R), Tracked(Tracked) {
    How.IsVariable = [this](SyntaxNode N) { return useOf(N) != nullptr; };
    // The last use at each place, as useAt finds it, in one lookup.
    for (const Use *U : Uses)
      if (U->Var)
        ByPlace[{U->Where.FilePath.value_or(std::string()), U->Where.FileOffset}] = U;
  }

  bool Unknown = false;
  /// The first conditionally assigned read of each name.
  std::map<std::string, SyntaxNode> Reads;

  Flow entry() {
    Path P;
    P.Known.Names = &Tests;
    return Flow{{P}};
  }

  void block(SyntaxNode Parent, Flow &F) {
    for (SyntaxNode S : namedChildren(Parent))
      if (!Unknown && !structural(S))
        statement(S, F);
  }

private:
  struct Loop {
    std::vector<Flow> Exits;
  };

  static bool structural(SyntaxNode N) {
    static const std::set<std::string_view> Skipped = {
        "end_of_statement", "block_label", "statement_label", "block_label_start_expression",
        "end_if_statement", "end_do_loop_statement", "end_select_statement", "do_statement",
        "selector", "elseif_clause", "else_clause", "case_statement", "parenthesized_expression",
        "case_value_range_list", "comment", "internal_procedures"};
    return Skipped.count(typeOf(N));
  }

  // Reads first, then what the statement assigns (a name passed to a call
  // counts as assigned). What the paths know of tests on the names it
  // changes is forgotten (a call that may change a module or COMMON
  // variable without taking it is not followed: precision first).
  void simple(SyntaxNode S, Flow &F) {
    std::vector<SyntaxNode> Pending{S};
    std::vector<std::string> Written;
    std::set<std::string> Changed;
    while (!Pending.empty()) {
      SyntaxNode N = Pending.back();
      Pending.pop_back();
      std::vector<SyntaxNode> Kids = namedChildrenOf(N);
      Pending.insert(Pending.end(), Kids.rbegin(), Kids.rend());
      if (!isFortranName(N))
        continue;
      std::string Name = R.lower(N);
      const Use *U = useOf(N);
      if (!U)
        continue;
      bool Writes = U->Kind != UseKind::Read || U->Escapes;
      if (Writes)
        Changed.insert(Name);
      if (!Tracked.count(Name))
        continue;
      if (U->Kind != UseKind::Write && !U->Escapes && F.live() &&
          !Reads.count(Name) && unassignedOnSomePath(F, Name) && !guardedAlike(Name))
        Reads.emplace(Name, N);
      if (Writes) {
        Written.push_back(Name);
        Guards[Name].insert(Conditions.begin(), Conditions.end());
      }
    }
    // k = 0, done = .true.: what the path knows of the variable from now on.
    std::vector<ConditionClause> Assigned;
    if (is(S, "assignment_statement"))
      Assigned = assignmentClauses(R, fieldOf(S, "left"), fieldOf(S, "right"), Tests, How);
    for (Path &P : F.Paths) {
      for (const std::string &N : Written) {
        P.Must.insert(N);
        P.May.insert(N);
      }
      P.Known.forget(Changed);
      P.Known.assume(Assigned);
    }
    // Paths that now assigned the same names are one.
    if (!Written.empty()) {
      Flow Merged;
      F = join(Merged, F);
    }
  }

  static bool unassignedOnSomePath(const Flow &F, const std::string &Name) {
    bool Some = false, Missing = false;
    for (const Path &P : F.Paths) {
      Some = Some || P.May.count(Name);
      Missing = Missing || !P.Must.count(Name);
    }
    return Some && Missing;
  }

  // Whether a test around the read also guards an assignment of the name:
  // the paths that test the same condition twice are not told apart, so
  // such reads are left alone. A component compares as its own name
  // (id%myid as myid): a structure often holds a copy of a local, and a
  // test of either may guard the same paths.
  bool guardedAlike(const std::string &Name) const {
    auto It = Guards.find(Name);
    if (It == Guards.end())
      return false;
    for (const std::string &C : Conditions)
      if (It->second.count(C))
        return true;
    return false;
  }

  std::string condition(SyntaxNode N) const {
    std::string Out;
    for (char C : lowerName(R.text(N))) {
      if (C == ' ' || C == '\t' || C == '&' || C == '\n')
        continue;
      if (C == '%') {
        // Drop the structure's name before the component.
        while (!Out.empty() && isNameChar(Out.back()))
          Out.pop_back();
        continue;
      }
      Out += C;
    }
    return Out;
  }

  // The paths of F on which Test has the value Holds, knowing it.
  Flow assume(const Flow &F, SyntaxNode Test, bool Holds) {
    return assuming(F, conditionClauses(R, Test, Holds, Tests, How));
  }

  // The paths of F on which the clauses can hold, knowing them.
  static Flow assuming(const Flow &F, const std::vector<ConditionClause> &Clauses) {
    Flow Out;
    for (Path P : F.Paths)
      if (P.Known.assume(Clauses))
        Out.Paths.push_back(std::move(P));
    return Out;
  }

  // A block that runs when a condition holds.
  void guarded(SyntaxNode Test, SyntaxNode Block, Flow &F) {
    Conditions.push_back(condition(Test));
    block(Block, F);
    Conditions.pop_back();
  }

  void statement(SyntaxNode S, Flow &F) {
    std::string_view T = typeOf(S);
    if (T == "if_statement") {
      for (SyntaxNode K : namedChildren(S))
        statement(K, F);
    } else if (T == "inline_if_statement") {
      SyntaxNode Test = childOfType(S, "parenthesized_expression");
      simple(Test, F);
      Flow Taken = assume(F, Test, true);
      guarded(Test, S, Taken);
      F = join(assume(F, Test, false), Taken);
    } else if (T == "block_if_statement") {
      SyntaxNode Test = childOfType(S, "parenthesized_expression");
      simple(Test, F);
      Flow Out = assume(F, Test, true);
      guarded(Test, S, Out);
      // The paths on which no test so far has held.
      Flow Rest = assume(F, Test, false);
      for (SyntaxNode K : namedChildren(S)) {
        if (is(K, "elseif_clause")) {
          SyntaxNode Next = childOfType(K, "parenthesized_expression");
          simple(Next, Rest);
          Flow Branch = assume(Rest, Next, true);
          guarded(Next, K, Branch);
          Out = join(Out, Branch);
          Rest = assume(Rest, Next, false);
        } else if (is(K, "else_clause")) {
          block(K, Rest);
          Out = join(Out, Rest);
          Rest = Flow();
        }
      }
      F = join(Out, Rest);
    } else if (T == "select_case_statement") {
      SyntaxNode Selector = childOfType(S, "selector");
      simple(Selector, F);
      SyntaxNode Value = firstNamedChild(Selector);
      while (is(Value, "parenthesized_expression"))
        Value = firstNamedChild(Value);
      // The default case, or none, runs when no listed value matches.
      std::vector<SyntaxNode> Listed;
      for (SyntaxNode K : namedChildren(S))
        if (is(K, "case_statement"))
          for (SyntaxNode V : namedChildren(childOfType(K, "case_value_range_list")))
            Listed.push_back(V);
      Flow Out, Others = assuming(F, caseClauses(R, Value, Listed, false, Tests, How));
      bool Default = false;
      for (SyntaxNode K : namedChildren(S)) {
        if (!is(K, "case_statement"))
          continue;
        SyntaxNode Values = childOfType(K, "case_value_range_list");
        Flow Branch = Others;
        if (!isNull(Values))
          Branch = assuming(F, caseClauses(R, Value, namedChildrenOf(Values), true, Tests, How));
        Default = Default || isNull(Values);
        block(K, Branch);
        Out = join(Out, Branch);
      }
      F = Default ? Out : join(Out, Others);
    } else if (T == "do_loop") {
      doLoop(S, F);
    } else if (T == "keyword_statement") {
      jump(S, F);
    } else if (T == "stop_statement") {
      F.Paths.clear();
    } else if (T == "subroutine_call" && stops(S)) {
      simple(S, F);
      F.Paths.clear();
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

  // A counted loop is taken to run: a loop over an empty range is the
  // caller's concern (as a dimension of zero is), and the values it leaves
  // are those of its last iteration. A do while loop may run no time, and
  // a loop without control runs until an exit. The
  // body's paths know nothing of the tests on names the loop changes (a
  // later iteration may have changed them).
  void doLoop(SyntaxNode S, Flow &F) {
    SyntaxNode Do = childOfType(S, "do_statement");
    SyntaxNode Control = childOfType(Do, "loop_control_expression");
    bool Forever = namedChildrenOf(Do).empty();
    bool Runs = Forever || counted(Control);
    simple(Do, F);
    Loops.emplace_back();
    Flow Body = F;
    std::set<std::string> Changed = changedWithin(S);
    for (Path &P : Body.Paths)
      P.Known.forget(Changed);
    block(S, Body);
    Flow Out = Forever ? Flow() : Body;
    for (const Flow &E : Loops.back().Exits)
      Out = join(Out, E);
    Loops.pop_back();
    F = Runs ? Out : join(Out, F);
  }

  // The names that a statement changes anywhere inside it.
  std::set<std::string> changedWithin(SyntaxNode S) const {
    std::set<std::string> Out;
    std::vector<SyntaxNode> Pending{S};
    while (!Pending.empty()) {
      SyntaxNode N = Pending.back();
      Pending.pop_back();
      if (isFortranName(N)) {
        const Use *U = useOf(N);
        if (U && (U->Kind != UseKind::Read || U->Escapes))
          Out.insert(R.lower(N));
      }
      for (SyntaxNode K : namedChildren(N))
        Pending.push_back(K);
    }
    return Out;
  }

  // A do loop with a variable and bounds (not do while).
  static bool counted(SyntaxNode Control) {
    return !isNull(Control) && namedChildrenOf(Control).size() >= 3;
  }

  void jump(SyntaxNode S, Flow &F) {
    std::string Word = lowerName(R.text(S)).substr(0, 2);
    if (Word == "co")
      return;
    if (Word == "re") {
      simple(S, F);
      F.Paths.clear();
      return;
    }
    // exit and cycle of the innermost loop; named ones and go to are not followed.
    if ((Word != "ex" && Word != "cy") || Loops.empty() || !namedChildrenOf(S).empty()) {
      Unknown = true;
      return;
    }
    // A cycle reaches the loop's end, which is what follows the loop when it stops.
    Loops.back().Exits.push_back(F);
    F.Paths.clear();
  }

  bool stops(SyntaxNode Call) const {
    SyntaxNode Name = fieldOf(Call, "subroutine");
    if (!isFortranName(Name))
      return false;
    // abort, mpi_abort and the projects' own error ends (mumps_abort, ...).
    std::string N = R.lower(Name);
    return N == "exit" || N.ends_with("abort");
  }

  const Use *useOf(SyntaxNode N) const {
    ZQOpaquePosition P = R.at(N);
    auto It = ByPlace.find({P.FilePath.value_or(std::string()), P.FileOffset});
    return It == ByPlace.end() ? nullptr : It->second;
  }

  const FortranReader &R;
  std::map<std::pair<std::string, uint64_t>, const Use *> ByPlace;
  const std::set<std::string> &Tracked;
  PathConditions::NameTable Tests; // the names of every elementary test
  ConditionNames How;
  std::vector<Loop> Loops;
  std::vector<std::string> Conditions; // the tests around the statement
  std::map<std::string, std::set<std::string>> Guards; // tests around assignments
};

class FortranDataFlowChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    std::optional<std::string> Text; // the file's own text, read once
    for (const auto &U : R.units()) {
      if (!U->isProcedure() && U->K != FortranUnit::Program)
        continue;
      // Contained procedures may assign the unit's names through host
      // association.
      if (!isNull(childOfType(U->Node, "internal_procedures")) || is(U->Node, "translation_unit"))
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      if (!Text)
        Text = readFileText(R.source().Map.path()).value_or(std::string());
      check(R, *U, *F, *Text, Out);
    }
  }

private:
  // The dummies of the unit's entry statements: arguments of another way in.
  static std::set<std::string> entryDummies(const FortranReader &R, const FortranUnit &U) {
    std::set<std::string> Out;
    for (SyntaxNode S : U.Nodes)
      if (is(S, "entry_statement"))
        for (SyntaxNode P : namedChildren(fieldOf(S, "parameters")))
          if (isFortranName(P))
            Out.insert(R.lower(P));
    return Out;
  }

  // Whether the unit references a scalar's name as a function: followed by
  // parentheses that hold no colon at their top (c(1:3) is a substring),
  // as a typed external function is (character*17 stamp; x = stamp()).
  static bool referencedAsFunction(std::string_view UnitText, const std::string &Name) {
    for (size_t At = UnitText.find(Name); At != std::string_view::npos;
         At = UnitText.find(Name, At + 1)) {
      size_t End = At + Name.size();
      if ((At > 0 && (isNameChar(UnitText[At - 1]) || UnitText[At - 1] == '%')) ||
          (End < UnitText.size() && isNameChar(UnitText[End])))
        continue;
      while (End < UnitText.size() && (UnitText[End] == ' ' || UnitText[End] == '\t'))
        ++End;
      if (End >= UnitText.size() || UnitText[End] != '(')
        continue;
      int Depth = 0;
      bool Colon = false;
      for (size_t I = End; I < UnitText.size(); ++I) {
        char C = UnitText[I];
        Depth += C == '(' ? 1 : C == ')' ? -1 : 0;
        Colon = Colon || (C == ':' && Depth == 1);
        if (Depth == 0 || C == '\n')
          break;
      }
      if (!Colon)
        return true;
    }
    return false;
  }

  static void check(const FortranReader &R, const FortranUnit &U, const ZQOpaqueFunction &F,
                    const std::string &Text, CheckCollector &Out) {
    std::map<std::string, Access> Accesses = accessesOf(F);
    std::set<std::string> Dummies, Excluded = otherwiseDefined(R, U);
    for (const std::string &N : conditionalCompilationNames(R, U, Text))
      Excluded.insert(N);
    for (SyntaxNode D : U.Dummies)
      Dummies.insert(R.lower(D));
    if (!U.Result.empty())
      Excluded.insert(U.Result);
    for (const std::string &N : entryDummies(R, U))
      Excluded.insert(N);
    std::vector<FortranDeclarator> All = R.declarators(U);
    // Attributes may come from several statements of one name.
    std::set<std::string> Special, OutArguments, Arrays;
    for (const FortranDeclarator &D : All) {
      if (hasAnyAttribute(R, D, {"dimension", "codimension"}) ||
          !isNull(childOfType(D.Declarator, "size")) || is(D.Declarator, "coarray_declarator"))
        Arrays.insert(D.LowerName);
      if (hasAnyAttribute(R, D, {"allocatable", "pointer", "target", "save", "parameter",
                                 "external", "volatile", "asynchronous", "value"}) ||
          is(D.Type, "derived_type") || is(D.Type, "declared_type") ||
          is(D.Type, "procedure") ||
          (!isFortranName(D.Declarator) && !is(D.Declarator, "sized_declarator")))
        Special.insert(D.LowerName);
      for (SyntaxNode A : D.Attributes)
        if (R.attributeWord(A) == "intent" && intentOfAttribute(A) == Intent::Out)
          OutArguments.insert(D.LowerName);
    }
    std::set<std::string> Done, Tracked, Passed = wholeArguments(R, U);
    for (const FortranDeclarator &D : All) {
      const std::string &Name = D.LowerName;
      if (isNull(D.Type) || Special.count(Name) || Excluded.count(Name) ||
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
      } else if (A.Read && !(Arrays.count(Name) && Passed.count(Name)) &&
                 (Arrays.count(Name) || !referencedAsFunction(lowerName(R.text(U.Node)), Name))) {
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
    for (SyntaxNode S : U.Nodes)
      if (hasError(S) || (is(S, "save_statement") && namedChildrenOf(S).empty()))
        return;
    std::vector<const Use *> Uses = F.Body->allUses();
    PathWalker W(R, Uses, Tracked);
    Flow Entry = W.entry();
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
