/*
 * Turns the syntax tree of a Fortran source into a flat list of program units that know their
 * host, and answers questions about them. The constructor calls collect(), which finds the units
 * and recurses through add() into contained ones, and then index(), which builds the maps that
 * hosted(), named(), declarators() and functionOf() read. A unit's Nodes leave out those of nested
 * units, so callers can loop over them instead of walking the tree. The functions that take a
 * SyntaxTree need no reader; they derive types, ranks, signatures and a module's exported names
 * straight from nodes.
 */
#include "checks/FortranUnits.h"

#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/SourceMap.h"

#include <cctype>
#include <functional>

namespace zq {

namespace {

// Nodes that open a scoping unit of their own, or describe other units.
bool isNested(std::string_view T) {
  // These types stop gather(), so their content does not count as the host's own.
  // `internal_procedures` is listed for that reason, while add() enters it separately to find the
  // contained units.
  return T == "subroutine" || T == "function" || T == "module_procedure" || T == "program" ||
         T == "module" || T == "submodule" || T == "block_data" || T == "interface" ||
         T == "internal_procedures" || T == "derived_type_definition";
}

bool isPreprocessorGroup(std::string_view T) { return T.substr(0, 7) == "preproc"; }

} // namespace

bool isSpecificInterface(SyntaxNode Interface) {
  if (!is(Interface, "interface"))
    return false;
  for (SyntaxNode K : namedChildren(childOfType(Interface, "interface_statement")))
    if (!is(K, "end_of_statement"))
      return false; // a generic name, an operator, or abstract
  return true;
}

bool isFortranName(SyntaxNode N) { return is(N, "identifier") || is(N, "macro_identifier"); }

// index() needs the finished list of units. The maps and Host links hold raw pointers, which stay
// valid while the vector grows because the units are allocated one by one.
FortranReader::FortranReader(const FortranSource &Source) : Source(Source) {
  collect(Source.Tree.root(), nullptr);
  index();
}

void FortranReader::index() {
  for (const auto &U : Units) {
    ByName[U->Name].push_back(U.get());
    if (U->Host)
      Hosted[U->Host].push_back(U.get());
  }
  for (const auto &F : Source.Unit.Functions)
    FunctionsByName[F->Name].push_back(F.get());
  for (const auto &U : Units)
    Declarators[U.get()] = readDeclarators(*U);
}

const std::vector<const FortranUnit *> &FortranReader::hosted(const FortranUnit &U) const {
  static const std::vector<const FortranUnit *> None;
  auto It = Hosted.find(&U);
  return It == Hosted.end() ? None : It->second;
}

// Lists a unit before those inside it: if m hosts a and b, and a hosts c, the result for m is a,
// c, b.
std::vector<const FortranUnit *> FortranReader::hostedWithin(const FortranUnit &U) const {
  std::vector<const FortranUnit *> Out;
  for (const FortranUnit *V : hosted(U)) {
    Out.push_back(V);
    std::vector<const FortranUnit *> Inner = hostedWithin(*V);
    Out.insert(Out.end(), Inner.begin(), Inner.end());
  }
  return Out;
}

const std::vector<const FortranUnit *> &FortranReader::named(const std::string &Name) const {
  static const std::vector<const FortranUnit *> None;
  auto It = ByName.find(Name);
  return It == ByName.end() ? None : It->second;
}

// Looks through `contains` parts and preprocessor groups with the host unchanged, so units from
// the different branches of a conditional are all listed. Loose statements are kept just for
// direct children of the root.
void FortranReader::collect(SyntaxNode Parent, const FortranUnit *Host) {
  bool TopLevel = is(Parent, "translation_unit");
  std::vector<SyntaxNode> Loose;
  for (SyntaxNode K : namedChildren(Parent)) {
    std::string_view T = typeOf(K);
    if (T == "program")
      add(K, FortranUnit::Program, Host);
    else if (T == "subroutine")
      add(K, FortranUnit::Subroutine, Host);
    else if (T == "function")
      add(K, FortranUnit::Function, Host);
    else if (T == "module_procedure")
      add(K, FortranUnit::ModuleProcedure, Host);
    else if (T == "module")
      add(K, FortranUnit::Module, Host);
    else if (T == "submodule")
      add(K, FortranUnit::Submodule, Host);
    else if (T == "block_data")
      add(K, FortranUnit::BlockData, Host);
    else if (T == "internal_procedures" || isPreprocessorGroup(T))
      collect(K, Host);
    else if (TopLevel && T != "interface" && T != "include_statement" && T != "end_of_statement")
      Loose.push_back(K);
  }
  if (Loose.empty())
    return;
  // Statements outside any unit: a main program without "program".
  auto U = std::make_unique<FortranUnit>();
  // The node is the whole tree and Statement stays null, so functionOf() has to start from the
  // first loose statement. This unit comes after the root's other units in Units.
  U->Node = Parent;
  U->Name = "main";
  for (SyntaxNode K : Loose) {
    U->Nodes.push_back(K);
    gather(K, U->Nodes);
  }
  Units.push_back(std::move(U));
}

void FortranReader::add(SyntaxNode Node, FortranUnit::Kind K, const FortranUnit *Host) {
  auto U = std::make_unique<FortranUnit>();
  U->K = K;
  U->Node = Node;
  U->Host = Host;
  std::vector<SyntaxNode> Children = namedChildrenOf(Node);
  if (!Children.empty() && typeOf(Children.front()).ends_with("_statement"))
    U->Statement = Children.front();
  U->Name = unitName(Node, Source.Tree);
  if (U->Name.empty())
    U->Name = "main";
  if (!isNull(U->Statement)) {
    SyntaxNode Params = fieldOf(U->Statement, "parameters");
    if (is(Params, "parameters"))
      for (SyntaxNode P : namedChildren(Params))
        if (isFortranName(P))
          U->Dummies.push_back(P);
    for (SyntaxNode Q : namedChildren(U->Statement)) {
      if (is(Q, "procedure_qualifier") && lower(Q) == "recursive")
        U->Recursive = true;
      if (is(Q, "language_binding"))
        U->BindC = true;
      if (is(Q, "function_result"))
        for (SyntaxNode R : namedChildren(Q))
          if (isFortranName(R))
            U->Result = lower(R);
    }
    // Makes a non-empty Result the mark of a function, which the checks rely on to tell functions
    // from subroutines.
    if (K == FortranUnit::Function && U->Result.empty())
      U->Result = U->Name;
  }
  // The nodes come in source order, a node before its descendants. Preprocessor groups are not
  // nested units, so the statements in their branches join the unit's Nodes.
  for (SyntaxNode C : Children)
    if (!isNested(typeOf(C))) {
      U->Nodes.push_back(C);
      gather(C, U->Nodes);
    }
  // Taken before the move, since U is empty afterwards. The unit is stored before its children are
  // collected, so a host precedes the units it contains.
  const FortranUnit *Self = U.get();
  Units.push_back(std::move(U));
  for (SyntaxNode C : Children)
    if (is(C, "internal_procedures") || isPreprocessorGroup(typeOf(C)))
      collect(C, Self);
}

void FortranReader::gather(SyntaxNode N, std::vector<SyntaxNode> &Out) const {
  for (SyntaxNode K : namedChildren(N)) {
    if (isNested(typeOf(K)))
      continue;
    Out.push_back(K);
    gather(K, Out);
  }
}

// The result may refer into Own, so the caller must keep Own alive as long as the reference. A
// reader the source already has is shared, which saves a second walk of the tree.
const FortranReader &readerOf(const FortranSource &Source, std::optional<FortranReader> &Own) {
  if (Source.Units)
    return *Source.Units;
  return Own.emplace(Source);
}

ZQOpaquePosition FortranReader::at(SyntaxNode N) const { return Source.Map.position(startByte(N)); }

// Gives an empty string for nodes that are not calls and for callees that are not plain names, as
// in `call obj%run()`.
std::string calleeName(const FortranReader &R, SyntaxNode N) {
  SyntaxNode Callee{};
  if (is(N, "subroutine_call"))
    Callee = fieldOf(N, "subroutine");
  else if (is(N, "call_expression"))
    Callee = namedChildAt(N, 0);
  return !isNull(Callee) && isFortranName(Callee) ? R.lower(Callee) : std::string();
}

// Visits a scope before its children, so a deeper match replaces an outer one: with loops at 100
// to 500 and 200 to 300, offset 250 gives the inner loop and 400 the outer. Null means that no
// loop holds the position.
const ScopeNode *loopAround(const ZQOpaqueFunction &F, const ZQOpaquePosition &P) {
  const ScopeNode *Best = nullptr;
  std::function<void(const ScopeNode &)> Walk = [&](const ScopeNode &S) {
    for (const auto &C : S.Children) {
      if (C->IsLoop && C->Begin.FilePath == P.FilePath && C->Begin.FileOffset <= P.FileOffset &&
          P.FileOffset <= C->End.FileOffset)
        Best = C.get(); // children lie inside their parent: the last one is innermost
      Walk(*C);
    }
  };
  Walk(*F.Body);
  return Best;
}

// The position must be the very start of the loop; a place further inside gives null, as does a
// loop that is not countable, has no induction variable or can be left early.
const ScopeNode *countedLoopAt(const ZQOpaqueFunction &F, const ZQOpaquePosition &P) {
  const ScopeNode *L = loopAround(F, P);
  if (!L || L->Begin.FileOffset != P.FileOffset || !L->Countable || !L->Induction ||
      L->HasEarlyExit)
    return nullptr;
  return L;
}

// Collects the names in lines such as `!$ n = f(x)`, which are code under OpenMP and comments
// otherwise. Text must be the content of the file that the source map names; if the unit is not
// one contiguous piece of it, the result is empty.
std::set<std::string> conditionalCompilationNames(const FortranReader &R, const FortranUnit &U,
                                                  std::string_view Text) {
  std::set<std::string> Out;
  ZQOpaquePosition B = R.at(U.Node);
  ZQOpaquePosition E = R.source().Map.lastCharacter(startByte(U.Node), endByte(U.Node));
  if (!B.Valid || !E.Valid || B.FilePath != E.FilePath || B.FilePath != R.source().Map.path() ||
      B.FileOffset > E.FileOffset || E.FileOffset >= Text.size())
    return Out;
  std::string_view Unit = Text.substr(B.FileOffset, E.FileOffset + 1 - B.FileOffset);
  for (size_t Begin = 0; Begin < Unit.size();) {
    size_t End = Unit.find('\n', Begin);
    std::string_view T = Unit.substr(Begin, End == std::string_view::npos ? End : End - Begin);
    Begin = End == std::string_view::npos ? Unit.size() : End + 1;
    // In fixed form the sentinel starts in the first column and may also begin with `c` or `*`; in
    // free form blanks may precede it. Lines too short for both characters are dropped before T[At
    // + 1] is read.
    size_t At = R.source().FixedForm ? 0 : T.find_first_not_of(" \t");
    if (At == std::string_view::npos || At + 2 > T.size() || T[At + 1] != '$' ||
        (T[At] != '!' && !(R.source().FixedForm && (T[At] == 'c' || T[At] == 'C' || T[At] == '*'))))
      continue;
    T.remove_prefix(At + 2);
    // !$omp, !$acc and other directives are not code.
    if (!T.empty() && std::isalpha(static_cast<unsigned char>(T.front())))
      continue;
    // Strings are skipped and `!` ends the code, so `n = g('a') ! b` gives n and g. An unclosed
    // quote skips the rest of the line.
    for (size_t I = 0; I < T.size();) {
      char C = T[I];
      if (C == '!')
        break;
      if (C == '\'' || C == '"') {
        size_t Close = T.find(C, I + 1);
        I = Close == std::string_view::npos ? T.size() : Close + 1;
      } else if (std::isalpha(static_cast<unsigned char>(C))) {
        size_t W = I;
        while (W < T.size() && (std::isalnum(static_cast<unsigned char>(T[W])) || T[W] == '_'))
          ++W;
        Out.insert(lowerName(T.substr(I, W - I)));
        I = W;
      } else {
        ++I;
      }
    }
  }
  return Out;
}

// If several uses share the position, the last one in the list wins. Changing passes over plain
// reads, so that a write at the same place is found even if a read follows it in the list.
const Use *useAt(const std::vector<const Use *> &Uses, const ZQOpaquePosition &P, bool Changing) {
  const Use *Found = nullptr;
  for (const Use *U : Uses)
    if (U->Var && U->Where.FilePath == P.FilePath && U->Where.FileOffset == P.FileOffset &&
        (!Changing || U->Kind != UseKind::Read))
      Found = U;
  return Found;
}

// Groups by offset to avoid scanning the whole list for a lookup. Uses keep their order within a
// group, so at() picks the same one as useAt() would on the full list.
UsesByPlace::UsesByPlace(const std::vector<const Use *> &Uses) {
  for (const Use *U : Uses)
    if (U->Var)
      ByOffset[U->Where.FileOffset].push_back(U);
}

const Use *UsesByPlace::at(const ZQOpaquePosition &P, bool Changing) const {
  auto It = ByOffset.find(P.FileOffset);
  if (It == ByOffset.end())
    return nullptr;
  std::vector<const Use *> Here;
  for (const Use *U : It->second)
    if (U->Where.FilePath == P.FilePath)
      Here.push_back(U);
  return useAt(Here, P, Changing);
}

ZQOpaquePosition FortranReader::fileStart() const {
  return makePosition(Source.Unit.Path, 1, 1, 0);
}

// The lookup goes by address, so a copy of a unit, or a unit from another reader, makes at()
// throw.
const std::vector<FortranDeclarator> &FortranReader::declarators(const FortranUnit &U) const {
  // Every unit is one of this reader's.
  return Declarators.at(&U);
}

std::vector<FortranDeclarator> FortranReader::readDeclarators(const FortranUnit &U) const {
  std::vector<FortranDeclarator> Out;
  for (SyntaxNode S : U.Nodes) {
    bool Declaration = is(S, "variable_declaration");
    if (!Declaration && !is(S, "variable_modification"))
      continue;
    // Type and attributes belong to the statement and are copied to its names: `real, intent(in)
    // :: x, y(3)` gives two entries that differ in declarator and name. For a modification such as
    // `dimension a(10)` Type stays null.
    FortranDeclarator D;
    D.Statement = S;
    if (Declaration)
      D.Type = fieldOf(S, "type");
    for (const SyntaxChild &C : childrenOf(S))
      if (C.Field == "attribute" || is(C.Node, "type_qualifier"))
        D.Attributes.push_back(C.Node);
    for (SyntaxNode Decl : fieldsOf(S, "declarator")) {
      FortranDeclarator Item = D;
      Item.Declarator = Decl;
      Item.Name = declaredNameOf(Decl);
      if (isNull(Item.Name))
        continue;
      Item.LowerName = lower(Item.Name);
      Out.push_back(std::move(Item));
    }
  }
  return Out;
}

// The first child is the keyword, so `intent(out)` gives `intent`; callers read the argument from
// the attribute's full text.
std::string FortranReader::attributeWord(SyntaxNode Attribute) const {
  std::vector<SyntaxChild> K = childrenOf(Attribute);
  return K.empty() ? std::string() : lowerName(text(K.front().Node));
}

// Follows the hosts, because a contained procedure inherits `implicit none` from them.
bool FortranReader::implicitNone(const FortranUnit &U) const {
  for (const FortranUnit *P = &U; P; P = P->Host)
    for (SyntaxNode S : P->Nodes)
      if (is(S, "implicit_statement") && !isNull(childOfType(S, "none")))
        return true;
  return false;
}

const ZQOpaqueFunction *FortranReader::functionOf(const FortranUnit &U) const {
  if (!U.isProcedure() && U.K != FortranUnit::Program)
    return nullptr;
  uint64_t Begin =
      Source.Map.position(startByte(U.Nodes.empty() ? U.Node : U.Nodes.front())).FileOffset;
  if (!isNull(U.Statement))
    Begin = at(U.Statement).FileOffset;
  const ZQOpaqueFunction *Best = nullptr;
  auto Named = FunctionsByName.find(U.Name);
  if (Named == FunctionsByName.end())
    return nullptr;
  for (const ZQOpaqueFunction *F : Named->second) {
    const ScopeNode &B = *F->Body;
    if (F->Name != U.Name || B.Begin.FilePath != Source.Unit.Path || B.Begin.FileOffset > Begin ||
        B.End.FileOffset < Begin)
      continue;
    // Functions of the same name can both cover the place if one lies inside the other, and the
    // shorter body is the nearer. Bodies at 0 to 900 and 300 to 400 with Begin at 300 yield the
    // second.
    if (!Best || B.End.FileOffset - B.Begin.FileOffset <
                     Best->Body->End.FileOffset - Best->Body->Begin.FileOffset)
      Best = F;
  }
  return Best;
}

// Falls back to the syntax tree, so a position is set even for units such as modules, for which
// functionOf() gives null.
void FortranReader::setProcedure(ZQOpaqueCheckAutoFixContext &X, const FortranUnit &U) const {
  X.ProcedureName = U.Name;
  if (const ZQOpaqueFunction *F = functionOf(U))
    X.Procedure = F->Position;
  else if (!isNull(U.Statement))
    X.Procedure = at(U.Statement);
  else
    X.Procedure = at(U.Node);
}

std::set<std::string> declaredInterfaces(SyntaxNode Unit, const SyntaxTree &Tree) {
  std::set<std::string> Out;
  for (SyntaxNode K : namedChildren(Unit)) {
    if (is(K, "interface")) {
      SyntaxNode Name = fieldOf(childOfType(K, "interface_statement"), "name");
      if (!isNull(Name))
        Out.insert(lowerName(Tree.textOf(Name)));
      for (SyntaxNode Body : namedChildren(K))
        if (is(Body, "subroutine") || is(Body, "function"))
          Out.insert(unitName(Body, Tree));
    } else if (is(K, "variable_declaration") && is(fieldOf(K, "type"), "procedure")) {
      for (SyntaxNode D : fieldsOf(K, "declarator")) {
        SyntaxNode Name = declaredNameOf(D);
        if (!isNull(Name))
          Out.insert(lowerName(Tree.textOf(Name)));
      }
    } else if (isPreprocessorGroup(typeOf(K))) {
      std::set<std::string> Inner = declaredInterfaces(K, Tree);
      Out.insert(Inner.begin(), Inner.end());
    }
  }
  return Out;
}

// Builds a text by which types can be compared; empty means that the type has no usable key.
// `type(t)` gives `type:t`, while `class(t)` gives nothing.
std::string typeKey(SyntaxNode Type, const SyntaxTree &Tree) {
  if (is(Type, "derived_type")) {
    SyntaxNode Name = fieldOf(Type, "name");
    std::string Text = compactText(Tree.textOf(Type));
    return is(Name, "type_name") && Text.starts_with("type(")
               ? "type:" + lowerName(Tree.textOf(Name))
               : "";
  }
  if (!is(Type, "intrinsic_type"))
    return "";
  std::string Text = compactText(Tree.textOf(Type));
  SyntaxNode Kind = fieldOf(Type, "kind");
  std::string K = isNull(Kind) ? "" : compactText(Tree.textOf(Kind));
  // The kind is the tail of the text, so cutting off its length leaves the type word: `real*8`
  // splits into `real` and `*8`.
  std::string Base = Text.substr(0, Text.size() - K.size());
  if (Base == "doubleprecision")
    return K.empty() ? "real*8" : "";
  if (Base == "doublecomplex")
    return K.empty() ? "complex*8" : "";
  if (Base != "integer" && Base != "real" && Base != "complex" && Base != "logical" &&
      Base != "character")
    return "";
  // The length of a character type is dropped. A type without a kind keeps its bare name, so
  // `real` and `real(4)` have different keys.
  if (Base == "character" || K.empty())
    return Base;
  bool Bytes = K.starts_with("*"); // complex*16 is complex(8)
  // The slices strip the wrapping: `(kind=8)` has 8 characters, so one character is taken from
  // index 6, which leaves `8`.
  if (Bytes)
    K = K.substr(1);
  else if (K.starts_with("(kind="))
    K = K.substr(6, K.size() - 7);
  else if (K.starts_with("("))
    K = K.substr(1, K.size() - 2);
  // A kind that is not a literal number becomes `?`. `real(dp)` and `real(sp)` both give `real*?`,
  // so equal keys with `?` do not prove equal types.
  bool Number = !K.empty() && K.find_first_not_of("0123456789") == std::string::npos;
  if (Number && Bytes && Base == "complex")
    K = std::to_string(std::stoi(K) / 2);
  return Base + "*" + (Number ? K : "?");
}

std::vector<SyntaxNode> declaredExtents(SyntaxNode Declarator, SyntaxNode Statement,
                                        const SyntaxTree &Tree) {
  SyntaxNode E = Declarator;
  while (is(E, "init_declarator") || is(E, "pointer_init_declarator") ||
         is(E, "data_declarator") || is(E, "coarray_declarator")) {
    std::vector<SyntaxNode> K = namedChildrenOf(E);
    E = is(E, "coarray_declarator") ? (K.empty() ? SyntaxNode{} : K.front()) : fieldOf(E, "left");
  }
  // Extents on the name win over the `dimension` attribute: in `real, dimension(10) :: a, b(3)` a
  // gets 10 and b gets 3.
  SyntaxNode List = is(E, "sized_declarator") ? childOfType(E, "size") : SyntaxNode{};
  // The attributes come before the declarators: those are not read, so a
  // statement of many declarators is read once for each, not whole.
  if (isNull(List))
    for (const SyntaxChild &C : childrenBefore(Statement, "declarator")) {
      if (C.Field != "attribute" && !is(C.Node, "type_qualifier"))
        continue;
      std::vector<SyntaxChild> Words = childrenOf(C.Node);
      if (!Words.empty() && lowerName(Tree.textOf(Words.front().Node)) == "dimension")
        List = childOfType(C.Node, "argument_list");
    }
  return isNull(List) ? std::vector<SyntaxNode>{} : namedChildrenOf(List);
}

// Returns 0 for a scalar, -1 for assumed rank and otherwise the number of extents. AssumedShape is
// set before the first return, so the caller need not initialise it.
int declaredRank(SyntaxNode Declarator, SyntaxNode Statement, const SyntaxTree &Tree,
                 bool *AssumedShape) {
  std::vector<SyntaxNode> Extents = declaredExtents(Declarator, Statement, Tree);
  if (AssumedShape)
    *AssumedShape = false;
  if (Extents.empty())
    return 0;
  bool Deferred = !Extents.empty();
  for (SyntaxNode X : Extents) {
    if (is(X, "assumed_rank"))
      return -1;
    // `a(:,0:)` has rank 2 and keeps the flag, while `a(:,3)` has rank 2 and loses it. Allocatable
    // arrays declared with `(:)` keep it too.
    Deferred = Deferred && is(X, "extent_specifier") && compactText(Tree.textOf(X)).ends_with(":");
  }
  if (AssumedShape)
    *AssumedShape = Deferred;
  return static_cast<int>(Extents.size());
}

// The vectors of the result run parallel to Dummies, in the order of the parameter list. A
// procedure that does not open with a subroutine or function statement has no signature.
std::optional<ProcedureSignature> signatureOf(SyntaxNode Procedure, const SyntaxTree &Tree) {
  std::vector<SyntaxNode> Children = namedChildrenOf(Procedure);
  if (Children.empty() || (!is(Children.front(), "subroutine_statement") &&
                           !is(Children.front(), "function_statement")))
    return std::nullopt;
  ProcedureSignature Out;
  SyntaxNode Params = fieldOf(Children.front(), "parameters");
  if (is(Params, "parameters"))
    for (const SyntaxChild &C : childrenOf(Params)) {
      if (!isNamed(C.Node))
        continue;
      if (!isFortranName(C.Node))
        return std::nullopt; // an alternate return
      Out.Dummies.push_back(lowerName(Tree.textOf(C.Node)));
    }
  Out.Optional.assign(Out.Dummies.size(), false);
  Out.Types.assign(Out.Dummies.size(), "");
  Out.Ranks.assign(Out.Dummies.size(), 0);
  Out.AssumedShape.assign(Out.Dummies.size(), false);
  std::vector<bool> Typed(Out.Dummies.size(), false);
  for (SyntaxNode S : Children) {
    if (isPreprocessorGroup(typeOf(S)))
      return std::nullopt; // declarations that depend on the configuration
    if (!is(S, "variable_declaration") && !is(S, "variable_modification"))
      continue;
    bool Optional = false;
    for (SyntaxNode Q : namedChildren(S))
      Optional = Optional || (is(Q, "type_qualifier") && compactText(Tree.textOf(Q)) == "optional");
    std::string Type = typeKey(fieldOf(S, "type"), Tree);
    for (SyntaxNode D : fieldsOf(S, "declarator")) {
      SyntaxNode Name = declaredNameOf(D);
      if (isNull(Name))
        continue;
      std::string N = lowerName(Tree.textOf(Name));
      bool Shape = false;
      int Rank = declaredRank(D, S, Tree, &Shape);
      for (size_t I = 0; I < Out.Dummies.size(); ++I)
        if (Out.Dummies[I] == N) {
          Out.Optional[I] = Out.Optional[I] || Optional;
          Typed[I] = Typed[I] || is(S, "variable_declaration");
          if (!Type.empty())
            Out.Types[I] = Type;
          // Statements add up: after `dimension x(3)`, a later `real x` has rank 0 and must not
          // reset the rank of 1.
          if (Rank != 0) {
            Out.Ranks[I] = Rank;
            Out.AssumedShape[I] = Shape;
          }
        }
    }
  }
  // A dummy declared nowhere may be a procedure: its rank is not known.
  for (size_t I = 0; I < Out.Dummies.size(); ++I)
    if (!Typed[I] && Out.Ranks[I] == 0)
      Out.Ranks[I] = -1;
  return Out;
}

namespace {

// Takes the names found anywhere below the node: `parameter (n = m + 1)` yields m as well as n, so
// the set can be wider than the names declared.
void gatherIdentifiers(SyntaxNode N, const SyntaxTree &Tree, std::set<std::string> &Out) {
  if (isFortranName(N)) {
    Out.insert(lowerName(Tree.textOf(N)));
    return;
  }
  for (SyntaxNode K : namedChildren(N))
    gatherIdentifiers(K, Tree, Out);
}

bool holdsOperator(SyntaxNode N) {
  if (is(N, "operator") || is(N, "assignment") || is(N, "user_defined_operator"))
    return true;
  for (SyntaxNode K : namedChildren(N))
    if (holdsOperator(K))
      return true;
  return false;
}

// The public names of a module's specification part and its procedures.
void collectPublicNames(SyntaxNode Module, const SyntaxTree &Tree, ModuleExports &Out) {
  // Names and access are gathered first and combined at the end, since a `private` statement may
  // stand before or after the declarations it affects.
  std::set<std::string> All, Public, Private;
  bool DefaultPrivate = false;
  for (SyntaxNode K : namedChildren(Module)) {
    std::string_view T = typeOf(K);
    if (T == "variable_declaration" || T == "variable_modification") {
      bool IsPrivate = false, IsPublic = false;
      for (const SyntaxChild &C : childrenOf(K))
        if (C.Field == "attribute" || is(C.Node, "type_qualifier")) {
          std::string Word = compactText(Tree.textOf(C.Node));
          IsPrivate = IsPrivate || Word == "private";
          IsPublic = IsPublic || Word == "public";
        }
      for (SyntaxNode D : fieldsOf(K, "declarator")) {
        SyntaxNode Name = declaredNameOf(D);
        if (isNull(Name))
          continue;
        std::string N = lowerName(Tree.textOf(Name));
        All.insert(N);
        if (IsPrivate)
          Private.insert(N);
        if (IsPublic)
          Public.insert(N);
      }
    } else if (T == "parameter_statement" || T == "common_statement" ||
               T == "namelist_statement") {
      gatherIdentifiers(K, Tree, All);
    } else if (T == "derived_type_definition") {
      SyntaxNode Statement = childOfType(K, "derived_type_statement");
      SyntaxNode Name = fieldOf(Statement, "name");
      if (!isNull(Name))
        All.insert(lowerName(Tree.textOf(Name)));
      SyntaxNode Access = fieldOf(Statement, "access");
      if (!isNull(Access) && !isNull(Name)) {
        std::string Word = compactText(Tree.textOf(Access));
        (Word == "private" ? Private : Public).insert(lowerName(Tree.textOf(Name)));
      }
    } else if (T == "interface") {
      SyntaxNode Statement = childOfType(K, "interface_statement");
      if (holdsOperator(Statement))
        Out.Operators = true;
      for (SyntaxNode N : namedChildren(Statement))
        if (isFortranName(N) || is(N, "name"))
          gatherIdentifiers(N, Tree, All);
      for (SyntaxNode Body : namedChildren(K))
        if (is(Body, "subroutine") || is(Body, "function"))
          All.insert(unitName(Body, Tree));
    } else if (T == "private_statement" || T == "public_statement") {
      std::set<std::string> Listed;
      for (SyntaxNode N : namedChildren(K))
        if (isFortranName(N))
          Listed.insert(lowerName(Tree.textOf(N)));
      if (holdsOperator(K))
        Out.Operators = true;
      bool IsPrivate = T == "private_statement";
      // A bare `private` or `public` sets the default. `private :: operator(+)` lists no names
      // either but must leave the default alone, hence the second test.
      if (Listed.empty() && !holdsOperator(K))
        DefaultPrivate = IsPrivate;
      (IsPrivate ? Private : Public).insert(Listed.begin(), Listed.end());
    } else if (T == "internal_procedures") {
      for (SyntaxNode P : namedChildren(K))
        if (is(P, "subroutine") || is(P, "function") || is(P, "module_procedure"))
          All.insert(unitName(P, Tree));
    }
  }
  // Given `private` and `public :: a`, a module that declares a and b exports just a. A listed
  // name that the module does not declare itself, such as one from a `use`, is not added.
  for (const std::string &N : All)
    if (DefaultPrivate ? Public.count(N) != 0 : Private.count(N) == 0)
      Out.Names.insert(N);
}

} // namespace

// Names obeys the access statements, while Procedures and Signatures also take in private
// procedures.
ModuleExports moduleExportsOf(SyntaxNode Module, const SyntaxTree &Tree) {
  ModuleExports Out;
  Out.Procedures = declaredInterfaces(Module, Tree);
  collectPublicNames(Module, Tree, Out);
  // emplace keeps the first signature if a name occurs twice, and procedures without a signature
  // get no entry.
  auto Sign = [&](SyntaxNode P) {
    if (std::optional<ProcedureSignature> S = signatureOf(P, Tree))
      Out.Signatures.emplace(unitName(P, Tree), std::move(*S));
  };
  for (SyntaxNode K : namedChildren(Module)) {
    // Used modules, included text and conditional code can bring in names that are not gathered
    // here, so Open warns that Names may be incomplete.
    if (is(K, "use_statement") || is(K, "include_statement") || isPreprocessorGroup(typeOf(K)))
      Out.Open = true;
    if (is(K, "internal_procedures"))
      for (SyntaxNode P : namedChildren(K))
        if (is(P, "subroutine") || is(P, "function") || is(P, "module_procedure")) {
          Out.Procedures.insert(unitName(P, Tree));
          Sign(P);
        }
    // The bodies of an interface block without a generic name.
    if (isSpecificInterface(K))
      for (SyntaxNode Body : namedChildren(K))
        if (is(Body, "subroutine") || is(Body, "function"))
          Sign(Body);
  }
  return Out;
}

// Where `implicit none` goes: before the first item after the unit's
// statement and its use and import statements.
ZQOpaquePosition implicitNoneInsertion(const FortranReader &R, const FortranUnit &U) {
  // Comments and other extras are skipped too, so the place is that of a real item; a unit without
  // one gets its own start.
  for (SyntaxNode K : namedChildren(U.Node)) {
    std::string_view T = typeOf(K);
    if ((!isNull(U.Statement) && K == U.Statement) || T == "use_statement" ||
        T == "import_statement" || T == "end_of_statement" || T == "comment" || isExtra(K))
      continue;
    return R.at(K);
  }
  return R.at(U.Node);
}

} // namespace zq
