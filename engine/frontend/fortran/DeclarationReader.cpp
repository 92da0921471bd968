// The specification part of a scoping unit.
#include "frontend/fortran/DeclarationReader.h"

#include "frontend/fortran/ConstantExpression.h"

#include <algorithm>

namespace zq {

namespace {

// Collects what the declarations of a Fortran scoping unit say about each name and turns it into
// symbols. read() takes one item at a time and hands it to a reader for its node type; most of
// these merge facts into a draft per name, since type, shape and attributes may come in separate
// statements. Integer constants go into Values as they are met, so later expressions can use them.
// Imports, derived types and implicit rules go straight to Table. finish() has to run last: it
// resolves the drafts in order of first mention and returns the variables.
bool isNameNode(SyntaxNode N) { return is(N, "identifier") || is(N, "macro_identifier"); }

// The declared entity of a declarator: a name or a sized_declarator.
SyntaxNode entityOf(SyntaxNode D) {
  std::string_view T = typeOf(D);
  if (T == "init_declarator" || T == "pointer_init_declarator" || T == "data_declarator") {
    // What is on the left can be a wrapper itself, so the search goes on inside it. A null result
    // is passed on, and callers skip the declarator.
    SyntaxNode L = fieldOf(D, "left");
    return isNull(L) ? L : entityOf(L);
  }
  if (T == "coarray_declarator") {
    std::vector<SyntaxNode> K = namedChildrenOf(D);
    return K.empty() ? SyntaxNode{} : entityOf(K.front());
  }
  return D;
}

// The name node of a declared entity.
SyntaxNode nameOfEntity(SyntaxNode E) {
  if (isNameNode(E))
    return E;
  if (is(E, "sized_declarator"))
    for (SyntaxNode K : namedChildren(E))
      if (isNameNode(K))
        return K;
  return SyntaxNode{};
}

Intent intentOf(SyntaxNode Qualifier) {
  // Both flags are gathered over all the children, so "inout" as one word and "in out" as two both
  // end as InOut.
  bool In = false, Out = false;
  for (const SyntaxChild &C : childrenOf(Qualifier)) {
    std::string_view T = typeOf(C.Node);
    In = In || T == "in" || T == "inout";
    Out = Out || T == "out" || T == "inout";
  }
  if (In && Out)
    return Intent::InOut;
  return In ? Intent::In : Out ? Intent::Out : Intent::None;
}

// The keyword a qualifier begins with ("dimension", "intent", ...).
std::string qualifierWord(SyntaxNode Q, const SyntaxTree &Tree) {
  std::vector<SyntaxChild> K = childrenOf(Q);
  return K.empty() ? std::string() : lowerName(Tree.textOf(K.front().Node));
}

// Gives a type one spelling however it was laid out: blanks, line ends and continuation marks
// shrink to one blank, which is dropped at the start, at the end, before a bracket or comma, and
// after "(" or ",". "REAL ( KIND = 8 )" becomes "real(kind = 8)".
std::string spacedLower(std::string_view Text) {
  std::string Out;
  bool Blank = false;
  for (char C : Text) {
    if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '&') {
      // Staying false while Out is empty drops leading blanks and also makes the Out.back() below
      // valid.
      Blank = !Out.empty();
      continue;
    }
    if (Blank && C != '(' && C != ')' && C != ',' && Out.back() != '(' && Out.back() != ',')
      Out.push_back(' ');
    Blank = false;
    Out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(C))));
  }
  return Out;
}

// The opening statement of a unit, or null if its first named child is of another kind. The length
// test comes first because T.size() - 10 would wrap around for a shorter type name.
SyntaxNode unitStatement(SyntaxNode Unit) {
  SyntaxNode K = firstNamedChild(Unit);
  std::string_view T = isNull(K) ? std::string_view() : typeOf(K);
  if (T.size() > 10 && T.substr(T.size() - 10) == "_statement")
    return K;
  return SyntaxNode{};
}

} // namespace

SyntaxNode declaredNameOf(SyntaxNode Declarator) { return nameOfEntity(entityOf(Declarator)); }

Intent intentOfAttribute(SyntaxNode Qualifier) { return intentOf(Qualifier); }

std::string unitName(SyntaxNode Unit, const SyntaxTree &Tree) {
  SyntaxNode Stmt = unitStatement(Unit);
  // In a unit without an opening statement the end statement can come first, and its type also
  // ends in "_statement". Such a unit counts as unnamed.
  if (isNull(Stmt) || typeOf(Stmt).substr(0, 4) == "end_")
    return "";
  SyntaxNode Name = fieldOf(Stmt, "name");
  return isNull(Name) ? std::string() : lowerName(Tree.textOf(Name));
}

// Works from the syntax alone, without drafts or a symbol table. Intents runs parallel to the
// argument list: for s(a, B) with "real, intent(in) :: b" it is {None, In}, because names are
// compared in lower case.
ProcedureInfo procedureInfoOf(SyntaxNode Unit, const SyntaxTree &Tree) {
  ProcedureInfo Info;
  Info.IsFunction = is(Unit, "function");
  SyntaxNode Stmt = unitStatement(Unit);
  std::vector<std::string> Dummies;
  if (!isNull(Stmt)) {
    for (SyntaxNode K : namedChildren(Stmt)) {
      if (is(K, "procedure_qualifier")) {
        std::string Q = lowerName(Tree.textOf(K));
        Info.Pure = Info.Pure || Q == "pure" || Q == "elemental";
      }
    }
    SyntaxNode Params = fieldOf(Stmt, "parameters");
    if (is(Params, "parameters"))
      for (SyntaxNode P : namedChildren(Params))
        Dummies.push_back(lowerName(Tree.textOf(P)));
  }
  Info.Intents.assign(Dummies.size(), Intent::None);
  auto Apply = [&](SyntaxNode Declarator, Intent I) {
    SyntaxNode Name = nameOfEntity(entityOf(Declarator));
    if (isNull(Name))
      return;
    std::string N = lowerName(Tree.textOf(Name));
    for (size_t K = 0; K < Dummies.size(); ++K)
      if (Dummies[K] == N)
        Info.Intents[K] = I;
  };
  for (SyntaxNode Item : namedChildren(Unit)) {
    if (!is(Item, "variable_declaration") && !is(Item, "variable_modification"))
      continue;
    Intent I = Intent::None;
    for (SyntaxNode Q : namedChildren(Item))
      if (is(Q, "type_qualifier") && qualifierWord(Q, Tree) == "intent")
        I = intentOf(Q);
    // A declaration without an intent must not reach Apply, or it would reset one given by an
    // earlier statement.
    if (I == Intent::None)
      continue;
    for (SyntaxNode D : fieldsOf(Item, "declarator"))
      Apply(D, I);
  }
  return Info;
}

// Finds or creates the draft of a lower-case name. Order gets the name just once, on creation, and
// Where keeps the first node that isn't null, so repeated mentions change neither.
DeclarationReader::Draft &DeclarationReader::draft(const std::string &Name, SyntaxNode Where) {
  auto [It, New] = Drafts.try_emplace(Name);
  if (New)
    Order.push_back(Name);
  if (!It->second.HasWhere && !isNull(Where)) {
    It->second.Where = Where;
    It->second.HasWhere = true;
  }
  return It->second;
}

// Has to run before the declarations are read: declarator() moves Where to the written dimensions
// only if the draft is already marked as a dummy.
void DeclarationReader::declareDummy(SyntaxNode Name) {
  draft(lowerName(Tree.textOf(Name)), Name).Dummy = true;
}

// A null Type leaves the draft untyped, so a later declaration or the implicit rules can still
// supply the type.
void DeclarationReader::declareResult(SyntaxNode Name, SyntaxNode Type) {
  Draft &D = draft(lowerName(Tree.textOf(Name)), Name);
  D.Result = true;
  giveType(D, typeSpec(Type));
}

void DeclarationReader::giveType(Draft &D, const TypeSpec &T) {
  // Statements that carry only attributes pass a TypeSpec that isn't given. Returning here keeps
  // the type that an earlier declaration set.
  if (!T.Given)
    return;
  D.HasType = true;
  D.Spelling = T.Spelling;
  D.Floating = T.Floating;
  D.Integer = T.Integer;
  D.Character = T.Character;
  D.Derived = T.Derived;
  D.TypeName = T.TypeName;
  // The type fields are replaced, but External is only ever added to, so an earlier external
  // attribute survives a type given later.
  D.External = D.External || T.IsProcedure;
}

// Names resolve first in this unit's own Values and then in Table, so a local constant hides one
// of the same name there. A name that is a constant in neither leaves the expression without a
// value.
std::optional<long long> DeclarationReader::constant(SyntaxNode Expr) const {
  return integerConstant(Expr, Tree, [this](const std::string &Name) -> std::optional<long long> {
    auto It = Values.find(Name);
    if (It != Values.end())
      return It->second;
    if (const FortranSymbol *S = Table.find(Name))
      if (S->IsConstant)
        return S->Value;
    return std::nullopt;
  });
}

DeclarationReader::TypeSpec DeclarationReader::typeSpec(SyntaxNode Type) {
  TypeSpec T;
  if (isNull(Type))
    return T;
  T.Given = true;
  T.Spelling = spacedLower(Tree.textOf(Type));
  std::string_view K = typeOf(Type);
  if (K == "intrinsic_type") {
    std::vector<SyntaxChild> Words = childrenOf(Type);
    // The first word alone settles the kind. "double precision" may arrive as one word or two,
    // hence both "double" and "doubleprecision" below.
    std::string First = Words.empty() ? "" : lowerName(Tree.textOf(Words.front().Node));
    T.Floating = First == "real" || First == "double" || First == "doubleprecision" ||
                 First == "complex" || First == "doublecomplex";
    T.Integer = First == "integer" || First == "byte";
    T.Character = First == "character";
  } else if (K == "derived_type" || K == "declared_type") {
    T.Derived = true;
    SyntaxNode Name = fieldOf(Type, "name");
    if (is(Name, "type_name"))
      T.TypeName = lowerName(Tree.textOf(Name));
    else if (is(Name, "intrinsic_type"))
      T = typeSpec(Name); // type(real): the intrinsic type itself
  } else if (K == "procedure") {
    T.IsProcedure = true;
  }
  return T;
}

// Gives one Dimension per item, so the size of the result is the rank. "n" sets only Upper, "0:n"
// sets both bounds, and ":", "2:" and "1:*" are Deferred. Bounds are kept as nodes and get their
// values in finish().
std::vector<DeclarationReader::Dimension> DeclarationReader::dimensions(SyntaxNode List) {
  std::vector<Dimension> Out;
  for (SyntaxNode Item : namedChildren(List)) {
    Dimension D;
    std::string_view T = typeOf(Item);
    if (T == "extent_specifier") {
      bool AfterColon = false;
      bool HasUpper = false;
      for (const SyntaxChild &C : childrenOf(Item)) {
        if (typeOf(C.Node) == ":") {
          if (AfterColon)
            break; // a stride has no place in a declaration
          AfterColon = true;
          continue;
        }
        // Unnamed tokens other than the colon are no bounds.
        if (!isNamed(C.Node))
          continue;
        if (!AfterColon) {
          D.Lower = C.Node;
        } else if (is(C.Node, "assumed_size")) {
          D.Deferred = true;
          HasUpper = true;
        } else {
          D.Upper = C.Node;
          HasUpper = true;
        }
      }
      // Without an upper bound the extent can't be known here, even if a lower bound was written.
      if (!HasUpper)
        D.Deferred = true;
    } else if (T == "assumed_size" || T == "assumed_rank" || T == "assumed_shape") {
      D.Deferred = true;
    } else {
      D.Upper = Item;
    }
    Out.push_back(D);
  }
  return Out;
}

// Adds one qualifier to A. Words not listed here change nothing, and the caller applies the
// collected result to each declarator of the statement.
void DeclarationReader::attribute(SyntaxNode Q, Attributes &A) {
  std::string W = qualifierWord(Q, Tree);
  if (W == "dimension") {
    SyntaxNode List = childOfType(Q, "argument_list");
    if (!isNull(List)) {
      A.HasDims = true;
      A.Dims = dimensions(List);
    }
  } else if (W == "allocatable") {
    A.Allocatable = true;
  } else if (W == "pointer") {
    A.Pointer = true;
  } else if (W == "parameter") {
    A.Constant = true;
  } else if (W == "external") {
    A.External = true;
  } else if (W == "intrinsic") {
    A.Intrinsic = true;
  } else if (W == "save") {
    A.Saved = true;
  } else if (W == "optional") {
    A.Optional = true;
  } else if (W == "intent") {
    A.DummyIntent = intentOf(Q);
  }
}

// Merges one declarator into the draft of its name. The type goes in first, because the constant
// step at the end asks whether the name is an integer.
void DeclarationReader::declarator(SyntaxNode D, const TypeSpec &T, const Attributes &A) {
  SyntaxNode Entity = entityOf(D);
  SyntaxNode Name = nameOfEntity(Entity);
  if (isNull(Name))
    return;
  Draft &Dr = draft(lowerName(Tree.textOf(Name)), Name);
  giveType(Dr, T);
  // Remembered before the shape changes, so that Where moves only for the statement that first
  // gives the dimensions.
  bool HadDims = Dr.HasDims;
  if (A.HasDims) {
    Dr.HasDims = true;
    Dr.Dims = A.Dims;
  }
  // The entity's own size comes after the dimension attribute and replaces it: in "real,
  // dimension(3) :: a, b(5)" a gets 3 and b gets 5.
  if (is(Entity, "sized_declarator")) {
    SyntaxNode Size = childOfType(Entity, "size");
    if (!isNull(Size)) {
      Dr.HasDims = true;
      Dr.Dims = dimensions(Size);
    }
  }
  // A dummy array is declared where its dimensions are written, not where
  // the argument list names it: code that reads the extents (a data
  // clause's section, an assumed size) reads them there.
  if (Dr.Dummy && Dr.HasDims && !HadDims)
    Dr.Where = Name;
  // Flags are only ever switched on, so "real a" followed by "allocatable a" keeps what both
  // statements said.
  Dr.Allocatable = Dr.Allocatable || A.Allocatable;
  Dr.Pointer = Dr.Pointer || A.Pointer;
  Dr.Optional = Dr.Optional || A.Optional;
  Dr.Constant = Dr.Constant || A.Constant;
  Dr.External = Dr.External || A.External;
  Dr.Intrinsic = Dr.Intrinsic || A.Intrinsic;
  Dr.Saved = Dr.Saved || A.Saved;
  if (A.DummyIntent != Intent::None)
    Dr.DummyIntent = A.DummyIntent;
  if (is(D, "init_declarator") || is(D, "data_declarator")) {
    Dr.HasInit = true;
    Dr.Init = fieldOf(D, "right");
  }
  // An initialised local keeps its value between calls, like a saved one.
  if (Dr.HasInit && !Dr.Constant)
    Dr.Saved = true;
  // The value is stored at once, so the next declarator can use it: "integer, parameter :: n = 4,
  // m = 2*n" gives m the value 8. A name whose known type isn't integer gets no entry in Values.
  if (Dr.Constant && Dr.HasInit && (Dr.Integer || !Dr.HasType))
    if (std::optional<long long> V = constant(Dr.Init))
      Values[lowerName(Tree.textOf(Name))] = *V;
}

void DeclarationReader::declaration(SyntaxNode Decl) {
  TypeSpec T = typeSpec(fieldOf(Decl, "type"));
  Attributes A;
  // The attributes have to be complete before the first declarator, since they hold for the whole
  // list.
  for (SyntaxNode Q : fieldsOf(Decl, "attribute"))
    if (is(Q, "type_qualifier"))
      attribute(Q, A);
  for (SyntaxNode D : fieldsOf(Decl, "declarator"))
    declarator(D, T, A);
}

void DeclarationReader::modification(SyntaxNode Mod) {
  Attributes A;
  for (SyntaxNode Q : namedChildren(Mod))
    if (is(Q, "type_qualifier"))
      attribute(Q, A);
  // The empty TypeSpec makes giveType() return early, so a type declared before stays in place.
  for (SyntaxNode D : fieldsOf(Mod, "declarator"))
    declarator(D, TypeSpec(), A);
}

void DeclarationReader::parameters(SyntaxNode Stmt) {
  for (SyntaxNode P : namedChildren(Stmt)) {
    if (!is(P, "parameter_assignment"))
      continue;
    std::vector<SyntaxNode> K = namedChildrenOf(P);
    // A name and a value are both needed; anything else is skipped without creating a draft.
    if (K.size() < 2 || !isNameNode(K[0]))
      continue;
    std::string Name = lowerName(Tree.textOf(K[0]));
    Draft &D = draft(Name, K[0]);
    D.Constant = true;
    D.HasInit = true;
    D.Init = K.back();
    // Assignments are handled from left to right, so in "parameter (n = 4, m = n + 1)" the second
    // finds n and gets 5.
    if (D.Integer || !D.HasType)
      if (std::optional<long long> V = constant(D.Init))
        Values[Name] = *V;
  }
}

void DeclarationReader::implicit(SyntaxNode Stmt) {
  if (!isNull(childOfType(Stmt, "none"))) {
    // From then on finish() gives a name without a declared type an invalid type rather than one
    // chosen by its first letter.
    Table.Implicit.None = true;
    return;
  }
  // (type) (ranges) pairs: each type applies to the ranges that follow it.
  TypeSpec Current;
  for (SyntaxNode K : namedChildren(Stmt)) {
    if (is(K, "intrinsic_type") || is(K, "derived_type")) {
      Current = typeSpec(K);
      continue;
    }
    // A range that no type precedes has nothing to apply and is skipped.
    if (!is(K, "implicit_range") || !Current.Given)
      continue;
    std::vector<SyntaxNode> Letters = namedChildrenOf(K);
    if (Letters.empty())
      continue;
    auto LetterOf = [&](SyntaxNode L) {
      std::string S = lowerName(Tree.textOf(L));
      return S.empty() ? -1 : S[0] - 'a';
    };
    // A single letter is both front and back, so "(x)" becomes the range 23 to 23.
    int From = LetterOf(Letters.front()), To = LetterOf(Letters.back());
    // Since From can't be above To, these tests keep both inside 0 to 25, the indices of a to z.
    // The -1 for an empty text fails here too.
    if (From < 0 || To > 25 || From > To)
      continue;
    for (int L = From; L <= To; ++L) {
      Table.Implicit.Spelling[L] = Current.Spelling;
      Table.Implicit.Floating[L] = Current.Floating;
      Table.Implicit.Integer[L] = Current.Integer;
    }
  }
}

void DeclarationReader::use(SyntaxNode Stmt) {
  SyntaxNode Module = childOfType(Stmt, "module_name");
  if (isNull(Module))
    return;
  std::string ModuleName = lowerName(Tree.textOf(Module));
  // Modules in File.Modules take precedence. The External callback is asked only for names missing
  // there, and only if it is set.
  auto It = File.Modules.find(ModuleName);
  std::shared_ptr<const SymbolTable> Found =
      It != File.Modules.end() ? It->second : File.External ? File.External(ModuleName) : nullptr;
  if (!Found)
    return; // a module of the compiler, or one the project lacks: its names stay unknown
  const SymbolTable &M = *Found;
  // Renames (local => remote) and an only list.
  std::vector<std::pair<std::string, std::string>> Renames;
  SyntaxNode Only = childOfType(Stmt, "included_items");
  auto Rename = [&](SyntaxNode Alias) {
    std::vector<SyntaxNode> K = namedChildrenOf(Alias);
    // Only a plain pair of local and remote name is recorded; aliases of another form are passed
    // over.
    if (K.size() == 2)
      Renames.push_back({lowerName(Tree.textOf(K[0])), lowerName(Tree.textOf(K[1]))});
  };
  for (SyntaxNode K : namedChildren(Stmt))
    if (is(K, "use_alias"))
      Rename(K);
  if (!isNull(Only)) {
    for (SyntaxNode K : namedChildren(Only)) {
      if (is(K, "use_alias"))
        Rename(K);
      else if (isNameNode(K)) {
        std::string N = lowerName(Tree.textOf(K));
        // A name listed without a rename becomes a pair with itself, so one loop at the end serves
        // both forms.
        Renames.push_back({N, N});
      }
    }
  } else {
    // Every name but those renamed, and the module's types.
    std::set<std::string> Renamed;
    // A renamed entity must not also come in under its old name. For "use m, b => a" the module is
    // imported without a, and the last loop adds it as b.
    for (const auto &R : Renames)
      Renamed.insert(R.second);
    Table.useModule(Found, std::move(Renamed));
  }
  // With an only list, the module's types all the same, so that components
  // of its variables have types.
  if (!isNull(Only))
    Table.useModule(Found, {}, /*TypesOnly=*/true);
  // A remote name the module doesn't hold adds no symbol, so it stays as unknown as before.
  for (const auto &[Local, Remote] : Renames)
    if (const FortranSymbol *S = M.findLocal(Remote))
      Table.add(Local, *S);
}

// Reports the block as unmodelled but still drafts its variables, so that their names, shapes and
// types are known.
void DeclarationReader::common(SyntaxNode Stmt) {
  Unmodelled.push_back({UnsupportedFeature::CommonBlock, Stmt});
  auto Add = [&](SyntaxNode D) {
    SyntaxNode Name = nameOfEntity(entityOf(D));
    if (isNull(Name))
      return;
    Draft &Dr = draft(lowerName(Tree.textOf(Name)), Name);
    // Makes finish() mark the variable as global.
    Dr.Saved = true;
    if (is(D, "sized_declarator")) {
      SyntaxNode Size = childOfType(D, "size");
      if (!isNull(Size)) {
        Dr.HasDims = true;
        Dr.Dims = dimensions(Size);
      }
    }
  };
  for (SyntaxNode K : namedChildren(Stmt)) {
    if (is(K, "variable_group")) {
      // The "name" child of a group is that of the block itself and must not become a variable.
      for (SyntaxNode D : namedChildren(K))
        if (!is(D, "name"))
          Add(D);
    } else {
      Add(K);
    }
  }
}

// Records the type in Table. Components are collected in Info and not in drafts, or finish() would
// turn them into variables of the unit.
void DeclarationReader::derivedType(SyntaxNode Definition) {
  SyntaxNode Stmt = childOfType(Definition, "derived_type_statement");
  SyntaxNode Name = isNull(Stmt) ? SyntaxNode{} : fieldOf(Stmt, "name");
  if (isNull(Name))
    return;
  DerivedTypeInfo Info;
  SyntaxNode Base = fieldOf(Stmt, "base");
  // A type with a parent or type parameters isn't complete, and finish() then lists no fields for
  // its variables.
  Info.Complete = isNull(Base) && isNull(childOfType(Stmt, "derived_type_parameter_list"));
  // extends(parent): the first name inside.
  for (std::vector<SyntaxNode> Stack = {Base}; !isNull(Base) && !Stack.empty();) {
    SyntaxNode N = Stack.back();
    Stack.pop_back();
    if (isNameNode(N)) {
      Info.Parent = lowerName(Tree.textOf(N));
      break;
    }
    std::vector<SyntaxNode> Kids = namedChildrenOf(N);
    // Pushed in reverse, the leftmost child is on top of the stack, so names are met in source
    // order and the first one is the parent.
    Stack.insert(Stack.end(), Kids.rbegin(), Kids.rend());
  }
  for (SyntaxNode Procedures : namedChildren(Definition)) {
    if (!is(Procedures, "derived_type_procedures"))
      continue;
    for (SyntaxNode P : namedChildren(Procedures)) {
      if (!is(P, "procedure_statement"))
        continue;
      // "procedure :: f" names the binding by its procedure; "b => f" and
      // "generic :: g => f, h" by the name before the arrow.
      for (SyntaxNode D : fieldsOf(P, "declarator")) {
        SyntaxNode Name = is(D, "binding") ? childOfType(D, "binding_name") : D;
        if (!isNull(Name))
          Info.Bindings.insert(lowerName(Tree.textOf(Name)));
      }
    }
  }
  for (SyntaxNode Decl : namedChildren(Definition)) {
    if (!is(Decl, "variable_declaration"))
      continue;
    TypeSpec T = typeSpec(fieldOf(Decl, "type"));
    Attributes A;
    for (SyntaxNode Q : fieldsOf(Decl, "attribute"))
      if (is(Q, "type_qualifier"))
        attribute(Q, A);
    for (SyntaxNode D : fieldsOf(Decl, "declarator")) {
      SyntaxNode Entity = entityOf(D);
      SyntaxNode Member = nameOfEntity(Entity);
      if (isNull(Member))
        continue;
      Component C;
      C.Floating = T.Floating;
      C.TypeName = T.TypeName;
      // A component is an array through the shared dimension attribute or through its own size.
      C.IsArray = A.HasDims || !isNull(childOfType(Entity, "size"));
      C.Pointer = A.Pointer;
      C.Allocatable = A.Allocatable;
      std::string Lower = lowerName(Tree.textOf(Member));
      // A repeated component keeps its first entry and isn't listed again. Order and Components
      // thus hold the same names, which finish() relies on when it looks fields up with at().
      if (Info.Components.emplace(Lower, C).second)
        Info.Order.push_back(Lower);
    }
  }
  Table.addType(lowerName(Tree.textOf(Name)), std::move(Info));
}

// Creates drafts for names not seen yet, so "save x" may come before the declaration of x.
void DeclarationReader::namesOnly(SyntaxNode Stmt, void (*Apply)(Draft &)) {
  for (SyntaxNode K : namedChildren(Stmt))
    if (isNameNode(K))
      Apply(draft(lowerName(Tree.textOf(K)), K));
}

// Tells whether the item was taken as a declaration. On false the caller still has the item to
// deal with. ExecutableSeen, once set, stays set, and from then on no assignment is taken for a
// statement function.
bool DeclarationReader::read(SyntaxNode Item) {
  std::string_view T = typeOf(Item);
  if (T == "variable_declaration")
    declaration(Item);
  else if (T == "variable_modification")
    modification(Item);
  else if (T == "parameter_statement")
    parameters(Item);
  else if (T == "implicit_statement")
    implicit(Item);
  else if (T == "use_statement")
    use(Item);
  else if (T == "common_statement")
    common(Item);
  else if (T == "save_statement")
    namesOnly(Item, [](Draft &D) { D.Saved = true; });
  else if (T == "derived_type_definition")
    derivedType(Item);
  else if (T == "equivalence_statement")
    Unmodelled.push_back({UnsupportedFeature::EquivalenceStatement, Item});
  else if (T == "entry_statement")
    Unmodelled.push_back({UnsupportedFeature::EntryStatement, Item});
  else if (T == "data_statement") {
    // DATA gives initial values once, and with them the saved attribute.
    for (SyntaxNode Set : namedChildren(Item))
      for (SyntaxNode Obj : namedChildren(Set))
        if (isNameNode(Obj))
          draft(lowerName(Tree.textOf(Obj)), Obj).Saved = true;
  } else if (T == "assignment_statement" && !ExecutableSeen) {
    // f(x, y) = expression before the first executable statement, where f
    // is not an array, its arguments are names and the unit assigns to f
    // nowhere else: a statement function.
    SyntaxNode L = fieldOf(Item, "left");
    // "f(x, y)" yields the name and one argument list. Any other left side leaves Name or Args
    // empty.
    std::vector<SyntaxNode> K =
        is(L, "call_expression") ? namedChildrenOf(L) : std::vector<SyntaxNode>();
    std::string Name = !K.empty() && isNameNode(K.front()) ? lowerName(Tree.textOf(K.front())) : "";
    auto It = Drafts.find(Name);
    const FortranSymbol *Known = Name.empty() ? nullptr : Table.find(Name);
    // A draft of this unit decides before a symbol from Table, as the local declaration hides the
    // other.
    bool Array = It != Drafts.end() ? It->second.HasDims : Known && Known->IsArray;
    std::vector<SyntaxNode> Args =
        K.size() == 2 ? namedChildrenOf(K[1]) : std::vector<SyntaxNode>();
    // Also true for an empty list, so a definition without arguments passes.
    bool NamesOnly = std::all_of(Args.begin(), Args.end(), isNameNode);
    // With a declared as an array, "a(i) = 0" is an ordinary assignment: it ends the specification
    // part and is left to the caller.
    if (Name.empty() || Array || !NamesOnly || AssignedElsewhere.count(Name)) {
      ExecutableSeen = true;
      return false;
    }
    Unmodelled.push_back({UnsupportedFeature::StatementFunction, Item});
    // As an external name without dimensions, it becomes a procedure symbol in finish().
    draft(Name, K.front()).External = true;
  } else if (T == "interface" || T == "include_statement" ||
             T == "import_statement" || T == "namelist_statement" || T == "bind_statement" ||
             T == "private_statement" || T == "public_statement" || T == "enum" ||
             T == "enumeration_type" || T == "cray_pointer_declaration") {
    // Declarations of types, interfaces and visibility: nothing to model.
  } else {
    // Labels and formats may stand between declarations, so they are handed back without ending
    // the specification part.
    if (T != "statement_label" && T != "format_statement")
      ExecutableSeen = true;
    return false;
  }
  return true;
}

// Resolves each draft once all statements are read. Bounds are evaluated only here, so a constant
// defined after the array that uses it still counts. Procedures are added to Table but are not
// among the returned variables.
std::vector<VarRef> DeclarationReader::finish() {
  std::vector<VarRef> Out;
  for (const std::string &Name : Order) {
    const Draft &D = Drafts[Name];
    // `intrinsic min`: the name stays the intrinsic procedure that calls
    // know, not a variable or an unknown function.
    if (D.Intrinsic && !D.HasDims && !D.Dummy)
      continue;
    FortranSymbol S;
    // A dummy procedure stays a variable, because it is an argument of the unit, and so does a
    // name with dimensions.
    bool OnlyProcedure = D.External && !D.HasDims && !D.Dummy;
    if (OnlyProcedure) {
      S.IsProcedure = true;
      Table.add(Name, S);
      continue;
    }
    auto Type = std::make_shared<TypeInfo>();
    int Letter = Name.empty() ? 0 : Name[0] - 'a';
    // A name that doesn't begin with a letter has no implicit rule and takes the branch for
    // declared types.
    bool Implicit = !D.HasType && Letter >= 0 && Letter < 26;
    if (Implicit && Table.Implicit.None) {
      Type->Valid = false;
      Type->Spelling = "";
    } else if (Implicit) {
      Type->Spelling = Table.Implicit.Spelling[Letter];
      Type->Floating = Table.Implicit.Floating[Letter];
      S.IsInteger = Table.Implicit.Integer[Letter];
    } else {
      Type->Spelling = D.Spelling;
      Type->Floating = D.Floating;
      S.IsInteger = D.Integer;
    }
    S.IsCharacter = D.Character;
    if (D.HasDims) {
      S.IsArray = true;
      bool Deferred = D.Allocatable;
      std::string Shape;
      for (const Dimension &Dim : D.Dims) {
        long long Extent = 0;
        // Without a written lower bound an array starts at 1. An empty Hi means the upper bound is
        // unknown.
        std::optional<long long> Lo = 1, Hi;
        if (!isNull(Dim.Lower))
          Lo = constant(Dim.Lower);
        if (!Dim.Deferred && !isNull(Dim.Upper))
          Hi = constant(Dim.Upper);
        // "0:9" gives 10 and "1:0" gives 0. An extent of 0 therefore stands for an unknown size as
        // well as an empty one.
        if (Lo && Hi && *Hi >= *Lo - 1)
          Extent = *Hi - *Lo + 1;
        Deferred = Deferred || Dim.Deferred;
        Type->Extents.push_back(Extent);
        // A lower bound is kept only along with a positive extent; otherwise 1 is recorded. The
        // push per dimension keeps both lists the same length as the rank.
        Type->LowerBounds.push_back(Extent > 0 ? *Lo : 1);
        // For a(10, m, :) with m unknown the shape reads "10,*,:".
        Shape += std::string(Shape.empty() ? "" : ",") +
                 (Dim.Deferred ? ":" : Extent > 0 ? std::to_string(Extent) : "*");
      }
      // An empty list means that every lower bound is 1, so it is kept only if one differs.
      if (std::all_of(Type->LowerBounds.begin(), Type->LowerBounds.end(),
                      [](long long L) { return L == 1; }))
        Type->LowerBounds.clear();
      // Pointer outranks the rest. Deferred began as the allocatable flag, so an allocatable array
      // is KindDynarray whatever its bounds say.
      Type->Kind = D.Pointer ? KindPointer : Deferred ? KindDynarray : KindArray;
      Type->Spelling += (Type->Spelling.empty() ? "" : ", ") + std::string("dimension(") + Shape + ")";
    } else {
      Type->Kind = D.Pointer ? KindPointer : D.Derived ? KindDerived : KindScalar;
    }
    if (D.Pointer)
      Type->Spelling += ", pointer";
    // A class variable may hold an extension of its declared type, so the declared components need
    // not be all it has, and no fields are listed.
    if (const DerivedTypeInfo *T = D.TypeName.empty() ? nullptr : Table.findType(D.TypeName);
        T && T->Complete && !lowerName(D.Spelling).starts_with("class"))
      for (const std::string &Field : T->Order) {
        const Component &C = T->Components.at(Field);
        Type->Fields.push_back({Field, C.Pointer, C.Allocatable, C.IsArray});
      }
    auto V = std::make_shared<VarInfo>();
    V->Name = Name;
    V->Type = Type;
    V->Lang = LangFortran;
    if (D.HasWhere)
      V->Declaration = Map.position(startByte(D.Where));
    V->IsParameter = D.Dummy;
    // The optional attribute only has a meaning for arguments.
    V->IsOptional = D.Dummy && D.Optional;
    // Module variables and saved ones outlive a call, so both count as global.
    V->IsGlobal = ModuleScope || D.Saved;
    S.Var = V;
    S.IsConstant = D.Constant;
    if (D.Constant) {
      auto It = Values.find(Name);
      // A constant whose value couldn't be worked out is still marked IsConstant, just without a
      // Value.
      if (It != Values.end())
        S.Value = It->second;
    }
    S.DummyIntent = D.DummyIntent;
    S.TypeName = D.TypeName;
    Table.add(Name, S);
    Out.push_back(V);
  }
  return Out;
}

} // namespace zq
