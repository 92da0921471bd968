// The scope tree of a Fortran procedure: names, uses and program units.
#include "frontend/fortran/ProcedureBuilder.h"

#include "frontend/fortran/ConstantExpression.h"
#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/ProcedureSyntax.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zq {

// ---------------------------------------------------------------------------
// Names and uses.

const FortranSymbol *ProcedureBuilder::symbolOf(SyntaxNode Name, bool AsArray) {
  std::string N = name(Name);
  if (const FortranSymbol *S = Table->find(N))
    return S;
  if (N.empty())
    return nullptr;
  // An undeclared name: a variable of the unit, typed by the implicit rules.
  FortranSymbol S;
  auto Type = std::make_shared<TypeInfo>();
  int Letter = std::isalpha(static_cast<unsigned char>(N[0])) ? N[0] - 'a' : -1;
  const ImplicitRules &R = UnitTable->Implicit;
  if (R.None || Letter < 0) {
    // With implicit none the name must come from a module of another file.
    Type->Valid = false;
  } else {
    Type->Spelling = R.Spelling[Letter];
    Type->Floating = R.Floating[Letter];
    S.IsInteger = R.Integer[Letter];
  }
  S.IsArray = AsArray;
  Type->Kind = AsArray ? KindArray : KindScalar;
  if (AsArray)
    Type->Spelling += (Type->Spelling.empty() ? "" : ", ") + std::string("dimension(*)");
  auto V = std::make_shared<VarInfo>();
  V->Name = N;
  V->Type = Type;
  V->Lang = LangFortran;
  V->Declaration = at(Name);
  V->IsGlobal = R.None; // from a module: shared by every procedure
  S.Var = V;
  UnitTable->add(N, S);
  if (!R.None)
    Body->Declared.push_back(V);
  return UnitTable->find(N);
}

void ProcedureBuilder::addUse(const VarRef &V, UseKind Kind, char Op, SyntaxNode Where,
                              std::vector<AffineForm> Subscripts, bool IsElement,
                              std::string Member, bool Escapes) {
  Use U;
  U.Var = V;
  U.Kind = Kind;
  U.UpdateOp = Op;
  U.Where = at(Where);
  U.Subscripts = std::move(Subscripts);
  U.IsElement = IsElement;
  U.Member = std::move(Member);
  U.Escapes = Escapes;
  U.GuardBegin = Guards.empty() ? 0 : Guards.back();
  U.Order = Order++;
  U.Statement = Statement;
  // A whole array or a section: the statement works on many elements, and
  // counts one operation for all of them.
  VariableKind K = V->Type->Kind;
  if (!U.IsElement && U.Member.empty() && (K == KindArray || K == KindDynarray))
    Current->HasArrayOperations = true;
  Current->mutableUses().push_back(std::move(U));
}

void ProcedureBuilder::unsupported(UnsupportedFeature Feature, SyntaxNode Where) {
  const char *Text = describeUnsupportedFeature(static_cast<int>(Feature));
  Current->Unsupported.push_back(makeMessage(SeverityInfo, messageIdOf(Feature),
                                             std::string("unsupported: ") +
                                                 (Text ? Text : "construct"),
                                             at(Where)));
}

void ProcedureBuilder::exitLoops(size_t Count) {
  for (size_t I = 0; I < Count && I < Loops.size(); ++I)
    Loops[Loops.size() - 1 - I]->HasEarlyExit = true;
}

void ProcedureBuilder::findAssignedArrays(SyntaxNode N) {
  // Names written with subscripts are arrays even when their declaration
  // lies in a module this file does not hold.
  if (is(N, "assignment_statement")) {
    SyntaxNode L = fieldOf(N, "left");
    while (is(L, "call_expression")) {
      SyntaxNode Callee = calleeOf(L);
      if (isNameNode(Callee)) {
        std::string N = name(Callee);
        if (!AssignedArrays.insert(N).second)
          AssignedTwice.insert(N);
        break;
      }
      L = Callee;
    }
  }
  for (SyntaxNode K : namedChildren(N))
    if (!is(K, "internal_procedures"))
      findAssignedArrays(K);
}

// ---------------------------------------------------------------------------
// Units.

size_t ProcedureBuilder::readModule(SyntaxNode Module, const SyntaxTree &Tree, const SourceMap &Map,
                                    const FileDefinitions &File, SymbolTable &Table) {
  DeclarationReader Reader(Tree, Map, Table, File, /*ModuleScope=*/true);
  for (SyntaxNode K : namedChildren(Module))
    Reader.read(K);
  Reader.finish();
  // Its procedures, for the units that use the module.
  SyntaxNode Internal = childOfType(Module, "internal_procedures");
  if (isNull(Internal))
    return Reader.Unmodelled.size();
  for (SyntaxNode P : namedChildren(Internal)) {
    std::string Name = unitName(P, Tree);
    if (Name.empty() || Table.findLocal(Name))
      continue;
    FortranSymbol S;
    S.IsProcedure = true;
    S.Procedure = std::make_shared<ProcedureInfo>(procedureInfoOf(P, Tree));
    Table.add(Name, S);
  }
  return Reader.Unmodelled.size();
}

std::unique_ptr<ZQOpaqueFunction> ProcedureBuilder::build(SyntaxNode Unit,
                                                          const std::shared_ptr<SymbolTable> &T) {
  Table = UnitTable = T;
  auto F = std::make_unique<ZQOpaqueFunction>();
  F->Lang = LangFortran;
  F->Body = std::make_shared<ScopeNode>();
  Body = Current = F->Body.get();
  Body->Lang = LangFortran;

  bool TopLevel = is(Unit, "translation_unit");
  std::vector<SyntaxNode> Children = namedChildrenOf(Unit);
  SyntaxNode Stmt{};
  if (!TopLevel && !Children.empty()) {
    std::string_view K = typeOf(Children.front());
    if (K == "program_statement" || K == "subroutine_statement" || K == "function_statement" ||
        K == "module_procedure_statement")
      Stmt = Children.front();
  }
  FunctionName = unitName(Unit, Tree);
  if (FunctionName.empty())
    FunctionName = "main";
  F->Name = FunctionName;
  SyntaxNode NameNode = isNull(Stmt) ? SyntaxNode{} : fieldOf(Stmt, "name");
  Body->FunctionName = FunctionName;

  // The unit's extent: for a main program at the top level of the file,
  // from its first statement to the end.
  uint32_t Begin = startByte(Unit), End = endByte(Unit);
  if (TopLevel) {
    bool Found = false;
    for (SyntaxNode K : Children) {
      std::string_view Ty = typeOf(K);
      bool Unitish = Ty == "module" || Ty == "submodule" || Ty == "subroutine" ||
                     Ty == "function" || Ty == "program" || Ty == "interface" ||
                     Ty == "block_data" || Ty.substr(0, 7) == "preproc";
      if (Unitish)
        continue;
      if (!Found)
        Begin = startByte(K);
      Found = true;
      End = endByte(K);
    }
  }
  // The end statement holds the line break that ends it: the last
  // character is the one before.
  const std::string &Text = Tree.text();
  while (End > Begin && End <= Text.size() &&
         (Text[End - 1] == '\n' || Text[End - 1] == '\r' || Text[End - 1] == ' ' ||
          Text[End - 1] == '\t' || Text[End - 1] == ';'))
    --End;
  F->Position = isNull(NameNode) ? Map.position(Begin) : at(NameNode);
  Body->Begin = Map.position(Begin);
  Body->End = Map.lastCharacter(Begin, End);

  // Dummy arguments and the result variable come first.
  findAssignedArrays(Unit);
  DeclarationReader Reader(Tree, Map, *Table, File, /*ModuleScope=*/false);
  Reader.AssignedElsewhere = AssignedTwice;
  if (!isNull(Stmt)) {
    SyntaxNode Params = fieldOf(Stmt, "parameters");
    if (is(Params, "parameters"))
      for (SyntaxNode P : namedChildren(Params))
        if (isNameNode(P))
          Reader.declareDummy(P);
    if (is(Unit, "function")) {
      SyntaxNode Result = childOfType(Stmt, "function_result");
      SyntaxNode ResultName = NameNode;
      if (!isNull(Result))
        for (SyntaxNode K : namedChildren(Result))
          if (isNameNode(K))
            ResultName = K;
      if (!isNull(ResultName))
        Reader.declareResult(ResultName, fieldOf(Stmt, "type"));
    }
  }
  std::vector<SyntaxNode> Executable;
  for (SyntaxNode K : Children) {
    if (K == Stmt)
      continue;
    std::string_view Ty = typeOf(K);
    if (Ty == "internal_procedures" || Ty.substr(0, 4) == "end_" || Ty == "module" ||
        Ty == "submodule" || Ty == "subroutine" || Ty == "function" || Ty == "program" ||
        Ty == "block_data")
      continue;
    if (Reader.read(K))
      continue;
    if (isBlockItem(Ty))
      Executable.push_back(K);
  }
  std::vector<VarRef> Declared = Reader.finish();
  // Dummies first, in the order of the argument list, then the locals.
  Body->Declared = std::move(Declared);
  for (const UnmodelledConstruct &U : Reader.Unmodelled)
    unsupported(U.Feature, U.Where);
  block(Executable, 0, Executable.size());
  return F;
}

} // namespace zq
