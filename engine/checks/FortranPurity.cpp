/*
 * Works out which uniquely named procedures can be called without effects that a caller could
 * notice. The constructor of Analysis indexes those procedures; run() then asks facts() about them
 * one by one and afterwards spreads impurity from callees to callers. facts() joins two views: the
 * unit's syntax nodes for statements and calls, and the model's variable uses for reads and
 * writes. A procedure for which the model has no function counts as impure. The results point to
 * units of the reader, so the reader must outlive them.
 */
#include "checks/FortranPurity.h"

#include "frontend/fortran/FortranIntrinsics.h"
#include "model/Function.h"

#include <vector>

namespace zq {

namespace {

// Statements that change state outside the procedure or leave the program.
bool effectStatement(SyntaxNode N) {
  std::string_view T = typeOf(N);
  return T == "print_statement" || T == "write_statement" || T == "read_statement" ||
         T == "open_statement" || T == "close_statement" || T == "inquire_statement" ||
         T == "file_position_statement" || T == "stop_statement" ||
         T == "pointer_association_statement" || T == "allocate_statement" ||
         T == "deallocate_statement" || T == "nullify_statement" || T == "common_statement" ||
         T == "equivalence_statement" || T == "entry_statement" || T == "coarray_statement" ||
         T == "coarray_team_statement" || T == "coarray_critical_statement";
}

// `impure` decides at once, wherever it stands, because `impure elemental` must not pass as pure
// on the strength of `elemental`.
bool declaredPure(const FortranReader &R, const FortranUnit &U) {
  bool Pure = false;
  for (SyntaxNode Q : namedChildren(U.Statement)) {
    if (!is(Q, "procedure_qualifier"))
      continue;
    std::string Word = R.lower(Q);
    if (Word == "impure")
      return false;
    Pure = Pure || Word == "pure" || Word == "elemental";
  }
  return Pure;
}

bool within(const ZQOpaquePosition &P, const ScopeNode &Body) {
  return P.Valid && P.FilePath == Body.Begin.FilePath && Body.Begin.FileOffset <= P.FileOffset &&
         P.FileOffset <= Body.End.FileOffset;
}

// What one procedure does by itself, and the procedures of the file it
// calls.
struct LocalFacts {
  bool Pure = true;
  bool ReadsGlobals = false;
  // Holds just names that are keys of Procedures, so Out[C] in run() finds an existing entry
  // instead of creating one.
  std::set<std::string> Callees;
};

class Analysis {
public:
  // Counting needs its own pass: a shared name must leave no entry behind, not even for the first
  // unit that has it.
  explicit Analysis(const FortranReader &R) : R(R) {
    std::map<std::string, int> Named;
    for (const auto &U : R.units())
      if (U->isProcedure())
        ++Named[U->Name];
    for (const auto &U : R.units())
      if (U->isProcedure() && Named[U->Name] == 1)
        Procedures[U->Name] = U.get();
  }

  std::map<std::string, FortranPurity> run() {
    std::map<std::string, FortranPurity> Out;
    std::map<std::string, LocalFacts> Facts;
    for (const auto &[Name, U] : Procedures) {
      FortranPurity &P = Out[Name];
      P.Unit = U;
      // A function without `result(...)` carries its own name as Result, so an empty Result marks
      // a subroutine.
      P.Function = !U->Result.empty();
      LocalFacts F = facts(*U);
      P.Pure = declaredPure(R, *U) || F.Pure;
      P.ReadsGlobals = F.ReadsGlobals;
      P.ScalarInterface = P.Function && scalarInterface(*U);
      P.Recursive = U->Recursive || F.Callees.count(Name);
      // Procedures declared pure stay out of Facts, so the loop below cannot clear them even if
      // they call an impure one.
      if (!declaredPure(R, *U))
        Facts[Name] = std::move(F);
    }
    // Procedures that call an impure one are impure, until nothing changes.
    for (bool Changed = true; Changed;) {
      // Ends because a pass that repeats has cleared at least one flag and none is set again. If a
      // calls b, b calls c and c writes a global, the first pass clears b, the second clears a and
      // the third changes nothing.
      Changed = false;
      for (const auto &[Name, F] : Facts) {
        FortranPurity &P = Out[Name];
        if (!P.Pure)
          continue;
        for (const std::string &C : F.Callees)
          if (!Out[C].Pure) {
            P.Pure = false;
            Changed = true;
            break;
          }
      }
    }
    return Out;
  }

private:
  const FortranUnit *procedure(const std::string &Name) const {
    auto It = Procedures.find(Name);
    return It == Procedures.end() ? nullptr : It->second;
  }

  LocalFacts facts(const FortranUnit &U) const {
    LocalFacts Out;
    const ZQOpaqueFunction *F = R.functionOf(U);
    if (!F) {
      Out.Pure = false;
      return Out;
    }
    bool Function = !U.Result.empty();
    std::set<std::string> Elements = elementNames(R, U), Changeable;
    for (const FortranDeclarator &D : R.declarators(U))
      for (SyntaxNode A : D.Attributes)
        if (R.attributeWord(A) == "intent" && R.lower(A).find("out") != std::string::npos)
          Changeable.insert(D.LowerName);
    std::set<std::string> Used;
    for (const Use *X : F->Body->allUses())
      Used.insert(lowerName(X->Var->Name));

    for (SyntaxNode N : U.Nodes) {
      if (effectStatement(N)) {
        Out.Pure = false;
        continue;
      }
      bool Call = is(N, "subroutine_call") || is(N, "call_expression");
      std::string Name = calleeName(R, N);
      if (Call && Name.empty()) {
        // Type-bound procedures, procedure pointers and components whose
        // effects the analysis does not follow.
        Out.Pure = false;
        continue;
      }
      if (Name.empty())
        continue;
      const FortranUnit *Callee = procedure(Name);
      if (is(N, "subroutine_call")) {
        // Intrinsic subroutines (random_number, cpu_time, ...) have effects.
        if (Callee && Callee->Result.empty())
          Out.Callees.insert(Name);
        else
          Out.Pure = false;
      } else if (!Elements.count(Name)) {
        // The file's own functions come first, so one named like an intrinsic is judged by its
        // body. A name that several procedures share is not in Procedures and falls through to the
        // intrinsic and variable tests.
        if (Callee && !Callee->Result.empty())
          Out.Callees.insert(Name);
        else if (intrinsicOf(Name).Kind == IntrinsicKind::Effect)
          Out.Pure = false;
        else if (intrinsicOf(Name).Kind == IntrinsicKind::None && !Used.count(Name))
          Out.Pure = false; // an external function or a dummy procedure
      }
    }

    for (const Use *X : F->Body->allUses()) {
      const VarInfo &V = *X->Var;
      // A variable declared outside this body belongs to another scope, such as the host, even if
      // the model does not mark it global.
      bool Outside = V.IsGlobal || (V.Declaration.Valid && !within(V.Declaration, *F->Body));
      if (X->Kind == UseKind::Read) {
        Out.ReadsGlobals = Out.ReadsGlobals || Outside;
        continue;
      }
      bool Pointer = V.Type && V.Type->Kind == KindPointer;
      bool Dummy = V.IsParameter && !Outside;
      // Writing through a pointer may reach a target elsewhere. For a dummy the procedure matters:
      // `a = 1` in a subroutine is fine if a is `intent(out)` and clears Pure without such an
      // intent; in a function it clears Pure whatever the intent.
      if (Outside || Pointer ||
          (Dummy && (Function || !Changeable.count(lowerName(V.Name)))))
        Out.Pure = false;
    }
    return Out;
  }

  // Every dummy a declared scalar of an intrinsic non-character type that
  // the function may not change, and a scalar result.
  bool scalarInterface(const FortranUnit &U) const {
    std::vector<FortranDeclarator> Ds = R.declarators(U);
    // Goes through all declarators of the name, since `real x` and `optional x` may be separate
    // statements. A dummy must get its type from one of them; a result need not, as its type can
    // stand in the function statement checked below.
    auto Scalar = [&](const std::string &Name, bool Dummy) {
      bool Typed = false;
      for (const FortranDeclarator &D : Ds) {
        if (D.LowerName != Name)
          continue;
        if (declaredRank(D.Declarator, D.Statement, R.tree()) != 0)
          return false;
        for (SyntaxNode A : D.Attributes) {
          std::string Word = R.attributeWord(A);
          if (Word == "pointer" || Word == "allocatable" || Word == "optional" ||
              Word == "external" || (Word == "intent" && R.lower(A).find("out") != std::string::npos))
            return false;
        }
        if (!isNull(D.Type)) {
          if (!is(D.Type, "intrinsic_type") || R.lower(D.Type).rfind("character", 0) == 0)
            return false;
          Typed = true;
        }
      }
      return Typed || !Dummy;
    };
    for (SyntaxNode D : U.Dummies)
      if (!Scalar(R.lower(D), true))
        return false;
    SyntaxNode Type = fieldOf(U.Statement, "type");
    if (!isNull(Type) && (!is(Type, "intrinsic_type") || R.lower(Type).rfind("character", 0) == 0))
      return false;
    return Scalar(U.Result, false);
  }

  const FortranReader &R;
  std::map<std::string, const FortranUnit *> Procedures;
};

} // namespace

std::set<std::string> elementNames(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  // Assumed-rank names have rank -1 and are taken too; the prefix test also covers types with a
  // length, as in `character(len=8)`.
  for (const FortranDeclarator &D : R.declarators(U))
    if (declaredRank(D.Declarator, D.Statement, R.tree()) != 0 ||
        (!isNull(D.Type) && R.lower(D.Type).rfind("character", 0) == 0))
      Out.insert(D.LowerName);
  return Out;
}

std::map<std::string, FortranPurity> analyzeFortranPurity(const FortranReader &R) {
  return Analysis(R).run();
}

} // namespace zq
