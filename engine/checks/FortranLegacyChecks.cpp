// Legacy Fortran constructs (53) and COMMON blocks (59).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/DeclarationReader.h"

#include <algorithm>
#include <map>
#include <set>

namespace zq {

namespace {

// The construct kinds of libzq_LegacyFortranConstruct_getName.
enum LegacyConstruct : int {
  // The values leave this code as the Offense of each construct and select its name in
  // legacyConstructName, so they must stay in step with that list.
  LegacyCommon = 0,
  LegacyEquivalence = 1,
  LegacyComputedGoto = 2,
  LegacyArithmeticIf = 3,
  LegacyEntry = 4,
  LegacyStatementFunction = 5,
  LegacyFixedForm = 6,
  LegacyData = 7,
  LegacyAssignedGoto = 8,
  LegacyNonBlockDo = 9,
  LegacyPause = 10,
  LegacyImplicitTyping = 11,
};

// Statements of a unit's declaration part: a statement function can only stand among them.
bool isSpecification(std::string_view T) {
  // Comments, labels and statement ends are listed too, because any type missing here makes
  // statementFunctions treat the declaration part as finished.
  return T == "use_statement" || T == "implicit_statement" || T == "variable_declaration" ||
         T == "variable_modification" || T == "parameter_statement" || T == "common_statement" ||
         T == "equivalence_statement" || T == "data_statement" || T == "save_statement" ||
         T == "derived_type_definition" || T == "interface" || T == "include_statement" ||
         T == "import_statement" || T == "namelist_statement" || T == "format_statement" ||
         T == "entry_statement" || T == "end_of_statement" || T == "statement_label" ||
         T == "comment" || T == "private_statement" || T == "public_statement" ||
         T == "bind_statement" || T == "enum" || T == "cray_pointer_declaration";
}

// Drops leading zeros so that different spellings of a label compare equal: 010 and 10 both give
// 10. A label of zeros alone gives 0 rather than an empty string.
std::string labelText(const FortranReader &R, SyntaxNode Label) {
  std::string T = compactText(R.text(Label));
  size_t First = T.find_first_not_of('0');
  return First == std::string::npos ? "0" : T.substr(First);
}

// Three passes over each unit append to one list, which is sorted and reported as a single check
// for the whole file. COMMON blocks take a separate path and get one check per block, so they do
// not appear in that list.
class FortranLegacyChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    std::vector<ZQOpaqueCheckLegacyConstruct> Found;
    if (Source.FixedForm)
      Found.push_back({R.fileStart(), LegacyFixedForm});
    for (const auto &U : R.units()) {
      constructs(R, *U, Found);
      statementFunctions(R, *U, Found);
      nonBlockLoops(R, *U, Found);
    }
    if (!Found.empty()) {
      // The passes append unit by unit and kind by kind, so the list is not in source order until
      // here. listed() relies on the sort to name the earliest constructs.
      std::stable_sort(Found.begin(), Found.end(), [](const auto &A, const auto &B) {
        return A.Where.FileOffset < B.Where.FileOffset;
      });
      ZQOpaqueCheck &C = Out.fileCheck(CheckLegacyConstructs, R.fileStart());
      C.Suggestion = "Replace the legacy constructs with their modern equivalents: " +
                     listed(Found);
      // The report of a file check shows no line: the related code and the
      // suggestion say where each construct is.
      ZQOpaqueCheckRelatedCode Related;
      Related.Subtitle = "Legacy constructs";
      for (const ZQOpaqueCheckLegacyConstruct &L : Found)
        Related.Items.push_back({L.Where, std::string(legacyConstructName(L.Offense))});
      C.mutableRelated().push_back(std::move(Related));
      // The move comes last because both the suggestion and the related code are built from Found.
      C.Legacy = std::move(Found);
    }
    // Stands outside the condition, since a file may have COMMON blocks and none of the other
    // constructs.
    commonBlocks(R, Out);
  }

private:
  // "DATA statement at line 5, ..." for the first few constructs, with how
  // many more there are.
  static std::string listed(const std::vector<ZQOpaqueCheckLegacyConstruct> &Found) {
    constexpr size_t Shown = 5;
    std::string Out;
    for (size_t I = 0; I < Found.size() && I < Shown; ++I)
      Out += std::string(I ? ", " : "") + legacyConstructName(Found[I].Offense) + " at line " +
             std::to_string(Found[I].Where.Line);
    // With seven constructs, five are named and the text ends in "and 2 more".
    if (Found.size() > Shown)
      Out += " and " + std::to_string(Found.size() - Shown) + " more";
    return Out;
  }

  static void constructs(const FortranReader &R, const FortranUnit &U,
                         std::vector<ZQOpaqueCheckLegacyConstruct> &Out) {
    for (SyntaxNode S : U.Nodes) {
      // An assign statement is recorded under the same kind as the go to that jumps through its
      // variable, so such a pair gives two entries.
      std::string_view T = typeOf(S);
      if (T == "equivalence_statement")
        Out.push_back({R.at(S), LegacyEquivalence});
      else if (T == "arithmetic_if_statement")
        Out.push_back({R.at(S), LegacyArithmeticIf});
      else if (T == "entry_statement")
        Out.push_back({R.at(S), LegacyEntry});
      else if (T == "data_statement")
        Out.push_back({R.at(S), LegacyData});
      else if (T == "assign_statement")
        Out.push_back({R.at(S), LegacyAssignedGoto});
      else if (T == "implicit_statement" && isNull(childOfType(S, "none")))
        Out.push_back({R.at(S), LegacyImplicitTyping});
      else if (T == "file_position_statement") {
        // This node type is not specific to pause, so the first word of the statement decides.
        std::vector<SyntaxChild> K = childrenOf(S);
        if (!K.empty() && lowerName(R.text(K.front().Node)) == "pause")
          Out.push_back({R.at(S), LegacyPause});
      } else if (T == "keyword_statement") {
        gotoKind(R, S, Out);
      }
    }
  }

  // go to (10, 20) k is computed; go to k [(10, 20)] is assigned.
  static void gotoKind(const FortranReader &R, SyntaxNode S,
                       std::vector<ZQOpaqueCheckLegacyConstruct> &Out) {
    // Whichever comes first after the keyword decides. In go to (10, 20) k the parenthesis sets
    // Computed, and k is then ignored. In go to k (10, 20) the name sets Assigned, and the
    // parenthesis is then ignored. A plain go to 10 sets neither and is not recorded.
    std::vector<SyntaxChild> K = childrenOf(S);
    if (K.empty() || !lowerName(R.text(K.front().Node)).starts_with("go"))
      return;
    bool Computed = false, Assigned = false, SeenLabel = false;
    for (size_t I = 1; I < K.size(); ++I) {
      SyntaxNode N = K[I].Node;
      if (typeOf(N) == "(" && !SeenLabel && !Assigned)
        Computed = true;
      if (is(N, "statement_label_reference"))
        SeenLabel = true;
      else if (isNamed(N) && !SeenLabel && !Computed)
        Assigned = true;
    }
    if (Computed)
      Out.push_back({R.at(S), LegacyComputedGoto});
    else if (Assigned)
      Out.push_back({R.at(S), LegacyAssignedGoto});
  }

  // f(x, y) = expression among the declarations at the head of a unit, where f is
  // no array and its arguments are names.
  static void statementFunctions(const FortranReader &R, const FortranUnit &U,
                                 std::vector<ZQOpaqueCheckLegacyConstruct> &Out) {
    // An assignment to an array element looks just like a statement function, so arrays are
    // collected first, whether the extent follows the name or comes from a dimension attribute.
    std::set<std::string> Arrays;
    for (const FortranDeclarator &D : R.declarators(U)) {
      bool Dimensioned =
          is(D.Declarator, "sized_declarator") && !isNull(childOfType(D.Declarator, "size"));
      for (SyntaxNode A : D.Attributes)
        Dimensioned = Dimensioned || R.attributeWord(A) == "dimension";
      if (Dimensioned)
        Arrays.insert(D.LowerName);
    }
    // Counts the assignments to each name written with arguments, including those after the
    // declaration part. A name assigned twice there cannot be a statement function.
    std::map<std::string, unsigned> Assigned;
    std::vector<std::pair<std::string, SyntaxNode>> Candidates;
    // Once set it stays set: after the first executable statement no further candidate is
    // accepted.
    bool Executable = false;
    for (SyntaxNode S : namedChildren(U.Node)) {
      std::string_view T = typeOf(S);
      // The unit's own opening statement is no specification and would otherwise end the
      // declaration part at once.
      if (!isNull(U.Statement) && S == U.Statement)
        continue;
      if (T != "assignment_statement") {
        Executable = Executable || !isSpecification(T);
        continue;
      }
      SyntaxNode L = fieldOf(S, "left");
      std::vector<SyntaxNode> K =
          is(L, "call_expression") ? namedChildrenOf(L) : std::vector<SyntaxNode>();
      if (K.empty() || !isFortranName(K.front())) {
        Executable = true;
        continue;
      }
      std::string Name = R.lower(K.front());
      ++Assigned[Name];
      std::vector<SyntaxNode> Args =
          K.size() == 2 ? namedChildrenOf(K[1]) : std::vector<SyntaxNode>();
      // An empty argument list passes, so f() = 1.0 is accepted. In a(1) = 0 the literal fails the
      // test, and the statement counts as executable.
      bool NamesOnly = std::all_of(Args.begin(), Args.end(), isFortranName);
      if (Executable || !NamesOnly || Arrays.count(Name))
        Executable = true;
      else
        Candidates.push_back({Name, S});
    }
    // Waits until the whole unit has been counted: f(x) = x + 1 followed later by f(k) = 0 leaves
    // a count of 2, and the candidate is dropped.
    for (const auto &[Name, S] : Candidates)
      if (Assigned[Name] == 1)
        Out.push_back({R.at(S), LegacyStatementFunction});
  }

  // A labelled do loop that ends on a statement other than end do or
  // continue, or shares its last statement with another loop.
  static void nonBlockLoops(const FortranReader &R, const FortranUnit &U,
                            std::vector<ZQOpaqueCheckLegacyConstruct> &Out) {
    // Keyed by the label without leading zeros, so loops that share a last statement meet in one
    // entry.
    std::map<std::string, std::vector<SyntaxNode>> Loops;
    for (SyntaxNode S : U.Nodes)
      if (is(S, "do_label_statement")) {
        SyntaxNode Ref = childOfType(S, "statement_label_reference");
        if (!isNull(Ref))
          Loops[labelText(R, Ref)].push_back(S);
      }
    for (const auto &[Label, Dos] : Loops) {
      // Two loops that both name label 10 are both reported, whatever statement carries the label.
      // Only a label used by a single loop needs a look at its last statement.
      bool Block = Dos.size() == 1 && endsAsBlock(R, U, Dos.front(), Label);
      if (!Block)
        for (SyntaxNode Do : Dos)
          Out.push_back({R.at(Do), LegacyNonBlockDo});
    }
  }

  static bool endsAsBlock(const FortranReader &R, const FortranUnit &U, SyntaxNode Do,
                          const std::string &Label) {
    // Only labels after the do statement count, and the first one that matches decides the answer.
    uint32_t After = endByte(Do);
    for (SyntaxNode N : U.Nodes) {
      if (startByte(N) < After || !is(N, "statement_label") || labelText(R, N) != Label)
        continue;
      SyntaxNode Parent = parentOf(N);
      if (is(Parent, "end_do_label_statement"))
        return true;
      // Comments and other extras may stand between the label and its statement, so they are
      // stepped over.
      SyntaxNode Next = nextNamedSibling(N);
      while (!isNull(Next) && isExtra(Next))
        Next = nextNamedSibling(Next);
      return is(Next, "keyword_statement") && compactText(R.text(Next)) == "continue";
    }
    // Without a matching label the loop does not count as a block and is reported.
    return false;
  }

  // 59: one check per COMMON block of the file, listing every statement
  // that names it.
  static void commonBlocks(const FortranReader &R, CheckCollector &Out) {
    std::map<std::string, std::vector<SyntaxNode>> Blocks;
    // The map sorts by name, so Order keeps the sequence in which the blocks first appear, and the
    // checks follow it.
    std::vector<std::string> Order;
    for (const auto &U : R.units())
      for (SyntaxNode S : U->Nodes) {
        if (!is(S, "common_statement"))
          continue;
        // A set, so that a statement naming the same block twice is listed once for it.
        std::set<std::string> Named;
        bool Blank = false;
        for (SyntaxNode K : namedChildren(S)) {
          if (is(K, "variable_group")) {
            SyntaxNode Name = childOfType(K, "name");
            // The empty string is the key of blank common. Variables outside any group lead to the
            // same key through Blank.
            Named.insert(isNull(Name) ? "" : R.lower(Name));
          } else {
            Blank = true;
          }
        }
        if (Blank)
          Named.insert("");
        for (const std::string &N : Named) {
          if (!Blocks.count(N))
            Order.push_back(N);
          Blocks[N].push_back(S);
        }
      }
    for (const std::string &Name : Order) {
      const std::vector<SyntaxNode> &Statements = Blocks[Name];
      std::string Shown = Name.empty() ? "blank common" : "common block /" + Name + "/";
      // The check is placed at the first statement naming the block, in whichever unit that is.
      // The list has at least one entry, because a name enters Order only when a statement is
      // added for it.
      ZQOpaqueCheck &C = Out.fileCheck(CheckCommonBlock, R.at(Statements.front()));
      C.Suggestion = "Move the variables of the " + Shown +
                     " into a module and use the module wherever the block appears";
      ZQOpaqueCheckRelatedCode Related;
      Related.Subtitle = "Statements naming the " + Shown;
      for (SyntaxNode S : Statements) {
        C.Legacy.push_back({R.at(S), LegacyCommon});
        Related.Items.push_back({R.at(S), std::nullopt});
      }
      C.mutableRelated().push_back(std::move(Related));
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranLegacyChecks() {
  return std::make_unique<FortranLegacyChecks>();
}

} // namespace zq
