#include "codegen/FortranModernisation.h"

#include "codegen/ConditionalNames.h"
#include "codegen/FixedFormLines.h"

#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/ModuleScanner.h"
#include "frontend/fortran/SourceMap.h"
#include "model/FileText.h"
#include "model/Message.h"
#include "model/MessageId.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zq {

namespace {

constexpr int InsertImplicitNone = 13, InsertArgumentIntent = 14, AdjustUseExprs = 15,
              AddExplicitSave = 16, SplitVariableInitialization = 17;

bool isSpaceOrTab(char C) { return C == ' ' || C == '\t'; }

size_t lineStart(const std::string &T, size_t Offset) {
  if (Offset == 0)
    return 0;
  size_t P = T.rfind('\n', Offset - 1);
  return P == std::string::npos ? 0 : P + 1;
}

/// The start of the line after the one holding Offset; the end of the text
/// when that line is the last.
size_t nextLineStart(const std::string &T, size_t Offset) {
  size_t P = T.find('\n', Offset);
  return P == std::string::npos ? T.size() : P + 1;
}

/// How new statements are laid out where they go.
struct Layout {
  std::string Indent;
  std::string Eol = "\n";
  bool Fixed = false;
  bool Upper = false; // the source writes its statements in capitals
};

/// Whether the statement on the line at LineBegin is written in capitals.
bool isUpperCaseLine(const std::string &T, size_t LineBegin) {
  bool Upper = false;
  for (size_t I = LineBegin; I < T.size() && T[I] != '\n' && T[I] != '!' && T[I] != '\'' &&
                             T[I] != '"';
       ++I) {
    if (std::islower(static_cast<unsigned char>(T[I])))
      return false;
    Upper = Upper || std::isupper(static_cast<unsigned char>(T[I]));
  }
  return Upper;
}

Layout layoutAt(const std::string &T, size_t LineBegin, bool Fixed) {
  Layout L;
  L.Fixed = Fixed;
  // The line's own end; the last line, without one, takes the file's. Not
  // the whole text for every line: a fix is written for each unit.
  size_t LineEnd = T.find('\n', LineBegin);
  if (LineEnd != std::string::npos ? LineEnd > LineBegin && T[LineEnd - 1] == '\r'
                                   : T.find("\r\n") != std::string::npos)
    L.Eol = "\r\n";
  size_t E = LineBegin;
  while (E < T.size() && isSpaceOrTab(T[E]))
    ++E;
  L.Indent = T.substr(LineBegin, E - LineBegin);
  L.Upper = isUpperCaseLine(T, LineBegin);
  if (Fixed && (L.Indent.size() < 6 || L.Indent.find('\t') != std::string::npos))
    L.Indent = "      ";
  return L;
}

/// One statement, "Head Items..." with the items separated by ", ",
/// continued over as many lines as the source form's line length needs.
std::string statementText(const Layout &L, const std::string &Head,
                          const std::vector<std::string> &Items) {
  const size_t Width = L.Fixed ? 72 : 100;
  std::string Out, Line = L.Indent + Head;
  for (size_t I = 0; I < Items.size(); ++I) {
    std::string Piece = (I ? ", " : "") + Items[I];
    // Room for the comma (fixed form) or the ", &" (free form) that ends a
    // continued line.
    if (I && Line.size() + Piece.size() + (L.Fixed ? 1 : 2) > Width) {
      if (L.Fixed) {
        Out += Line + "," + L.Eol;
        Line = "     &" + std::string(L.Indent.size() - 5, ' ') + Items[I];
      } else {
        Out += Line + ", &" + L.Eol;
        Line = L.Indent + "    " + Items[I];
      }
      continue;
    }
    Line += Piece;
  }
  Out += Line + L.Eol;
  if (L.Upper)
    std::transform(Out.begin(), Out.end(), Out.begin(),
                   [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return Out;
}

/// The base type of a type spelling: the part before its first comma
/// outside parentheses ("real" for "real, dimension(*)").
std::string baseType(const std::string &Spelling) {
  int Depth = 0;
  for (size_t I = 0; I < Spelling.size(); ++I) {
    char C = Spelling[I];
    Depth += C == '(' ? 1 : C == ')' ? -1 : 0;
    if (C == ',' && Depth == 0)
      return Spelling.substr(0, I);
  }
  return Spelling;
}

bool hasWord(const FortranReader &R, const FortranDeclarator &D, std::string_view Word) {
  for (SyntaxNode A : D.Attributes)
    if (R.attributeWord(A) == Word)
      return true;
  return false;
}

/// Statements of a specification part (and the lines between statements).
bool isSpecification(std::string_view T) {
  static const std::set<std::string_view> Kinds = {
      "use_statement",       "import_statement",   "implicit_statement",
      "variable_declaration", "variable_modification", "parameter_statement",
      "equivalence_statement", "common_statement",  "data_statement",
      "interface",           "derived_type_definition", "namelist_statement",
      "format_statement",    "entry_statement",    "include_statement",
      "save_statement",      "bind_statement",     "private_statement",
      "public_statement",    "enum",               "procedure_statement",
      "comment",             "end_of_statement",   "whitespace",
      "statement_label"};
  return Kinds.count(T) != 0;
}

} // namespace

const std::string *FortranFixWriter::original() const {
  if (!Cached)
    Cached = readFileText(R.source().Map.path());
  return *Cached ? &**Cached : nullptr;
}

ZQOpaqueCheckFix FortranFixWriter::finish(ZQOpaqueCheckFix Fix) const {
  if (R.source().FixedForm && Fix.Refusal.empty() && original())
    Fix.Edits = fitFixedFormEdits(*original(), std::move(Fix.Edits));
  return Fix;
}

ZQOpaqueCheckFix FortranFixWriter::start(int Kind, SyntaxNode Where) const {
  ZQOpaqueCheckFix Fix;
  Fix.Kind = Kind;
  Fix.Where = R.at(Where);
  Fix.Path = Fix.Where.FilePath.value_or(R.source().Map.path());
  if (Fix.Path != R.source().Map.path())
    Fix.Refusal = "the code lies in an included file";
  else if (!original())
    Fix.Refusal = "the source file could not be read";
  return Fix;
}

ZQOpaqueCheckFix FortranFixWriter::refusedIntents(const FortranUnit &U, std::string Why) const {
  ZQOpaqueCheckFix Fix = start(InsertArgumentIntent, U.Node);
  if (Fix.Refusal.empty())
    Fix.Refusal = std::move(Why);
  return Fix;
}

namespace {

/// The whole lines a statement takes, when it has them to itself (blanks,
/// a fixed-form label and a trailing comment aside).
std::optional<std::pair<size_t, size_t>> ownLines(const FortranReader &R, const std::string &T,
                                                  SyntaxNode S) {
  ZQOpaquePosition B = R.at(S);
  ZQOpaquePosition E = R.source().Map.lastCharacter(startByte(S), endByte(S));
  if (!B.Valid || !E.Valid || B.FilePath != E.FilePath || E.FileOffset >= T.size())
    return std::nullopt;
  size_t Begin = lineStart(T, B.FileOffset);
  for (size_t I = Begin; I < B.FileOffset; ++I)
    if (!isSpaceOrTab(T[I]) && !(R.source().FixedForm && I - Begin < 6))
      return std::nullopt;
  size_t End = nextLineStart(T, E.FileOffset + 1);
  for (size_t I = E.FileOffset + 1; I < End; ++I) {
    if (T[I] == '!' )
      break;
    if (!isSpaceOrTab(T[I]) && T[I] != '\n' && T[I] != '\r' && T[I] != ';')
      return std::nullopt;
  }
  return std::make_pair(Begin, End);
}

/// The offset of the start of the line where new statements go before the
/// item at Where; none when another statement shares that line before it.
std::optional<size_t> insertionLine(const FortranReader &R, const std::string &T,
                                    const ZQOpaquePosition &Where) {
  if (!Where.Valid || Where.FileOffset > T.size())
    return std::nullopt;
  size_t Begin = lineStart(T, Where.FileOffset);
  for (size_t I = Begin; I < Where.FileOffset; ++I)
    if (!isSpaceOrTab(T[I]) && !(R.source().FixedForm && I - Begin < 5))
      return std::nullopt;
  return Begin;
}

/// The start of the line where statements go before the first item of U,
/// Where, when that item comes from an included file: the `include` line
/// that follows the unit's statement (comment lines aside).
std::optional<size_t> includeLineAfterStatement(const FortranReader &R, const std::string &T,
                                                const FortranUnit &U) {
  if (isNull(U.Statement))
    return std::nullopt;
  ZQOpaquePosition E = R.source().Map.lastCharacter(startByte(U.Statement), endByte(U.Statement));
  if (!E.Valid || E.FilePath != R.source().Map.path() || E.FileOffset >= T.size())
    return std::nullopt;
  bool Fixed = R.source().FixedForm;
  for (size_t P = nextLineStart(T, E.FileOffset); P < T.size(); P = nextLineStart(T, P)) {
    size_t First = P;
    while (First < T.size() && isSpaceOrTab(T[First]))
      ++First;
    char C = First < T.size() ? T[First] : '\n';
    bool Comment = C == '\n' || C == '\r' || C == '!' ||
                   (Fixed && First == P && (C == 'c' || C == 'C' || C == '*'));
    if (Comment)
      continue;
    std::string Word;
    for (size_t I = First; I < T.size() && std::isalpha(static_cast<unsigned char>(T[I])); ++I)
      Word += static_cast<char>(std::tolower(static_cast<unsigned char>(T[I])));
    if (Word == "include" || (C == '#' && T.compare(First, 8, "#include") == 0))
      return P;
    return std::nullopt;
  }
  return std::nullopt;
}

/// The start of the line after the include lines that begin at P (comment
/// lines between them aside).
size_t afterIncludeLines(const std::string &T, size_t P, bool Fixed) {
  size_t After = P;
  for (; P < T.size(); P = nextLineStart(T, P)) {
    size_t First = P;
    while (First < T.size() && isSpaceOrTab(T[First]))
      ++First;
    char C = First < T.size() ? T[First] : '\n';
    if (C == '\n' || C == '\r' || C == '!' ||
        (Fixed && First == P && (C == 'c' || C == 'C' || C == '*')))
      continue;
    std::string Word;
    for (size_t I = First; I < T.size() && std::isalpha(static_cast<unsigned char>(T[I])); ++I)
      Word += static_cast<char>(std::tolower(static_cast<unsigned char>(T[I])));
    if (Word != "include" && T.compare(First, 8, "#include") != 0)
      break;
    After = nextLineStart(T, P);
  }
  return After;
}

/// Whether U takes, from an included file, a use statement (Executable
/// false: `implicit none` and the declarations that go before the include
/// line would precede it) or an executable statement (Executable true:
/// statements that go after the include lines would follow it).
bool includesStatements(const FortranReader &R, const FortranUnit &U, bool Executable) {
  const std::string &Path = R.source().Map.path();
  for (SyntaxNode K : namedChildren(U.Node)) {
    if ((!isNull(U.Statement) && K == U.Statement) || isExtra(K))
      continue;
    std::string_view T = typeOf(K);
    bool Wanted = Executable ? !isSpecification(T) && T.substr(0, 6) != "preproc" &&
                                   T.substr(0, 4) != "end_" && T != "comment" &&
                                   T != "end_of_statement" && T != "contains_statement" &&
                                   T != "internal_procedures" && T != "subroutine" &&
                                   T != "function" && T != "module_procedure"
                             : T == "use_statement" || T == "import_statement";
    if (Wanted && R.at(K).FilePath != Path)
      return true;
  }
  return false;
}

/// Where new statements go before the item at Where of U: its line, or
/// the include line that brings it.
std::optional<size_t> placeBefore(const FortranReader &R, const std::string &T,
                                  const FortranUnit &U, const ZQOpaquePosition &Where) {
  if (Where.FilePath == R.source().Map.path())
    return insertionLine(R, T, Where);
  return includeLineAfterStatement(R, T, U);
}

/// Names a unit gives a type of its own, or that are not variables: type
/// declarations, procedures it defines or describes, and its own name.
std::set<std::string> typedNames(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  for (const FortranDeclarator &D : R.declarators(U))
    if (!isNull(D.Type) || hasWord(R, D, "external") || hasWord(R, D, "intrinsic"))
      Out.insert(D.LowerName);
  if (U.K != FortranUnit::Function)
    Out.insert(U.Name);
  else if (!isNull(U.Statement))
    for (SyntaxNode Q : namedChildren(U.Statement))
      if (is(Q, "intrinsic_type") || is(Q, "derived_type"))
        Out.insert(U.Result);
  for (SyntaxNode K : namedChildren(U.Node)) {
    if (is(K, "interface"))
      for (SyntaxNode Body : namedChildren(K))
        if (is(Body, "subroutine") || is(Body, "function"))
          Out.insert(unitName(Body, R.tree()));
    if (is(K, "internal_procedures"))
      for (SyntaxNode P : namedChildren(K))
        if (is(P, "subroutine") || is(P, "function") || is(P, "module_procedure"))
          Out.insert(unitName(P, R.tree()));
  }
  return Out;
}

bool hasImplicitRules(const FortranReader &R, const FortranUnit &U) {
  for (SyntaxNode S : U.Nodes)
    if (is(S, "implicit_statement"))
      return true;
  return false;
}

/// The names a unit takes from modules; false when one of its modules is
/// not known well enough to tell.
bool moduleNames(const FortranReader &R, const FortranUnit &U, std::set<std::string> &Out,
                 std::string &Unknown) {
  for (SyntaxNode S : U.Nodes) {
    if (!is(S, "use_statement"))
      continue;
    SyntaxNode Only = childOfType(S, "included_items");
    if (!isNull(Only)) {
      std::vector<SyntaxNode> Stack = {Only};
      while (!Stack.empty()) {
        SyntaxNode N = Stack.back();
        Stack.pop_back();
        if (isFortranName(N))
          Out.insert(R.lower(N));
        for (SyntaxNode K : namedChildren(N))
          Stack.push_back(K);
      }
      continue;
    }
    SyntaxNode Module = childOfType(S, "module_name");
    std::string M = isNull(Module) ? "" : R.lower(Module);
    const ModuleExports *E = nullptr;
    ModuleExports Local;
    const FortranUnit *Defining = nullptr;
    for (const FortranUnit *V : R.named(M))
      if (V->K == FortranUnit::Module)
        Defining = V;
    if (Defining) {
      Local = moduleExportsOf(Defining->Node, R.tree());
      E = &Local;
    }
    if (!E && R.source().ExternalModule)
      E = R.source().ExternalModule(M);
    if (!E || E->Open) {
      Unknown = M;
      return false;
    }
    Out.insert(E->Names.begin(), E->Names.end());
  }
  return true;
}

/// The type spelling implicit typing gives a name in a unit without
/// implicit statements.
std::string defaultImplicitType(const std::string &Name) {
  return !Name.empty() && Name[0] >= 'i' && Name[0] <= 'n' ? "integer" : "real";
}

/// What the implicit typing of a unit depends on, worked out once per unit:
/// a module hosting thousands of procedures is read once, not once for
/// each of them.
class UnitNames {
public:
  explicit UnitNames(const FortranReader &R) : R(R) {}

  /// The names U gives a type of its own (typedNames).
  const std::set<std::string> &typed(const FortranUnit &U) {
    auto [It, New] = Typed.try_emplace(&U);
    if (New)
      It->second = typedNames(R, U);
    return It->second;
  }

  /// The names U takes from modules (moduleNames): Known is false when one
  /// of its modules is not known well enough, Unknown names it.
  struct FromModules {
    std::set<std::string> Names;
    bool Known = true;
    std::string Unknown;
  };
  const FromModules &modules(const FortranUnit &U) {
    auto [It, New] = Modules.try_emplace(&U);
    if (New)
      It->second.Known = moduleNames(R, U, It->second.Names, It->second.Unknown);
    return It->second;
  }

  /// Whether U has implicit statements of its own.
  bool rules(const FortranUnit &U) {
    auto [It, New] = Rules.try_emplace(&U);
    if (New)
      It->second = hasImplicitRules(R, U);
    return It->second;
  }

private:
  const FortranReader &R;
  std::map<const FortranUnit *, std::set<std::string>> Typed;
  std::map<const FortranUnit *, FromModules> Modules;
  std::map<const FortranUnit *, bool> Rules;
};

/// A set of names made of shared sets (those of the hosts, read only) and
/// a set of its own; a name taken out is out of all of them.
class LayeredNames {
public:
  void addLayer(const std::set<std::string> &L) { Layers.push_back(&L); }
  void insert(const std::string &N) {
    Erased.erase(N);
    Own.insert(N);
  }
  void erase(const std::string &N) {
    Own.erase(N);
    Erased.insert(N);
  }
  bool count(const std::string &N) const {
    if (Erased.count(N))
      return false;
    if (Own.count(N))
      return true;
    for (const std::set<std::string> *L : Layers)
      if (L->count(N))
        return true;
    return false;
  }

private:
  std::vector<const std::set<std::string> *> Layers;
  std::set<std::string> Own, Erased;
};

} // namespace

namespace {

/// The implicitly typed names of one unit with their types; Known holds the
/// names its hosts give a type. Refusal is set when they cannot be told.
std::map<std::string, std::string>
implicitNames(const FortranReader &R, UnitNames &Cache, const FortranUnit &U,
              const std::vector<const std::set<std::string> *> &Known, std::string &Refusal) {
  LayeredNames Typed;
  Typed.addLayer(Cache.typed(U));
  for (const std::set<std::string> *K : Known)
    Typed.addLayer(*K);
  std::string Unknown;
  bool ModulesKnown = true;
  for (const FortranUnit *P = &U; P && ModulesKnown; P = P->Host) {
    const UnitNames::FromModules &M = Cache.modules(*P);
    Typed.addLayer(M.Names);
    ModulesKnown = M.Known;
    if (!M.Known)
      Unknown = M.Unknown;
  }
  bool Rules = false;
  for (const FortranUnit *P = &U; P; P = P->Host)
    Rules = Rules || Cache.rules(*P);
  std::map<std::string, std::string> Model;
  if (const ZQOpaqueFunction *F = R.functionOf(U)) {
    auto Note = [&](const VarInfo *V) {
      if (V && V->Type && !V->Type->Spelling.empty())
        Model.emplace(V->Name, baseType(V->Type->Spelling));
    };
    for (const VarInfo *V : F->Body->allDeclared())
      Note(V);
    for (const Use *Us : F->Body->allUses())
      Note(Us->Var.get());
  }
  // The unit's own entities: its dummies, its result, and what its own
  // statements declare without a type (`dimension`, `parameter`): the
  // types of the host's names of the same spelling do not reach them.
  {
    const std::set<std::string> &Own = Cache.typed(U);
    auto Local = [&](const std::string &N) {
      if (!N.empty() && !Own.count(N))
        Typed.erase(N);
    };
    for (SyntaxNode D : U.Dummies)
      Local(R.lower(D));
    if (U.K == FortranUnit::Function)
      Local(U.Result);
    for (const FortranDeclarator &D : R.declarators(U))
      if (isNull(D.Type) && !hasWord(R, D, "external") && !hasWord(R, D, "intrinsic"))
        Local(D.LowerName);
    for (SyntaxNode K : U.Nodes)
      if (is(K, "parameter_assignment") && isFortranName(namedChildAt(K, 0)))
        Local(R.lower(namedChildAt(K, 0)));
  }
  std::set<std::string> Names;
  for (const auto &[Name, Type] : Model)
    Names.insert(Name);
  // A dummy the unit calls as a subroutine has no type.
  std::set<std::string> Subroutines;
  for (SyntaxNode K : U.Nodes)
    if (is(K, "subroutine_call"))
      Subroutines.insert(calleeName(R, K));
  for (SyntaxNode D : U.Dummies)
    Names.insert(R.lower(D));
  if (U.K == FortranUnit::Function)
    Names.insert(U.Result);
  for (const FortranDeclarator &D : R.declarators(U))
    Names.insert(D.LowerName);
  // Names that only the extents of a declaration use (`ss(4, nfft)`).
  for (const FortranDeclarator &D : R.declarators(U))
    for (SyntaxNode E : declaredExtents(D.Declarator, D.Statement, R.tree())) {
      std::vector<SyntaxNode> Stack = {E};
      while (!Stack.empty()) {
        SyntaxNode N = Stack.back();
        Stack.pop_back();
        if (isFortranName(N)) {
          bool Callee = is(parentOf(N), "call_expression") && namedChildAt(parentOf(N), 0) == N;
          std::string Name = R.lower(N);
          if (!Callee && intrinsicOf(Name).Kind == IntrinsicKind::None)
            Names.insert(Name);
          continue;
        }
        for (SyntaxNode K : namedChildren(N))
          Stack.push_back(K);
      }
    }
  // Variables that only an equivalence or a namelist names, and named
  // constants that only a parameter statement gives.
  for (SyntaxNode K : U.Nodes) {
    if (is(K, "parameter_assignment")) {
      SyntaxNode Name = namedChildAt(K, 0);
      if (isFortranName(Name))
        Names.insert(R.lower(Name));
    }
    if (is(K, "equivalence_set"))
      for (SyntaxNode Item : namedChildren(K)) {
        SyntaxNode Name = is(Item, "call_expression") ? namedChildAt(Item, 0) : Item;
        if (isFortranName(Name))
          Names.insert(R.lower(Name));
      }
    // The dummies of a statement function, `cp(j1, i1) = ...`, which
    // implicit none must type too (for an array element, the names are
    // its subscripts, which the unit uses anyway).
    if (is(K, "assignment_statement")) {
      SyntaxNode Left = fieldOf(K, "left");
      SyntaxNode Args =
          is(Left, "call_expression") ? childOfType(Left, "argument_list") : SyntaxNode{};
      if (!isNull(Args))
        for (SyntaxNode A : namedChildren(Args))
          if (isFortranName(A))
            Names.insert(R.lower(A));
    }
    // The variables of the implied-do loops of a data statement.
    if (is(K, "loop_control_expression") && isFortranName(namedChildAt(K, 0)))
      for (SyntaxNode P = parentOf(K); !isNull(P); P = parentOf(P))
        if (is(P, "data_statement")) {
          Names.insert(R.lower(namedChildAt(K, 0)));
          break;
        }
    if (is(K, "variable_group") && is(parentOf(K), "namelist_statement"))
      for (SyntaxNode Item : namedChildren(K))
        if (isFortranName(Item))
          Names.insert(R.lower(Item));
  }
  for (const std::string &N : Subroutines)
    Names.erase(N);
  // Functions the unit references: those the project defines, or that an
  // `external` statement names, take their type from the implicit rules
  // too; any other may be an intrinsic the compiler knows and the library
  // does not.
  // A name with a type statement keeps that type, whether or not an
  // `external` statement names it too (`logical foo` and `external foo`).
  std::set<std::string> External, WithType;
  for (const FortranDeclarator &D : R.declarators(U)) {
    if (!isNull(D.Type))
      WithType.insert(D.LowerName);
    else if (hasWord(R, D, "external"))
      External.insert(D.LowerName);
  }
  for (const std::string &N : WithType)
    External.erase(N);
  for (SyntaxNode K : U.Nodes) {
    // An element in an equivalence set is an array's, not a call.
    if (!is(K, "call_expression") || is(parentOf(K), "equivalence_set"))
      continue;
    SyntaxNode Callee = namedChildAt(K, 0);
    if (!isFortranName(Callee))
      continue;
    std::string N = R.lower(Callee);
    bool NamedExternal = External.count(N) != 0;
    if (!NamedExternal && (Typed.count(N) || Names.count(N) ||
                           intrinsicOf(N).Kind != IntrinsicKind::None))
      continue;
    bool Defined = NamedExternal;
    for (const FortranUnit *V : R.named(N))
      Defined = Defined || (!V->Host && V->K == FortranUnit::Function);
    if (!Defined && R.source().ExternalProcedure)
      Defined = R.source().ExternalProcedure(N) != nullptr;
    if (!Defined) {
      Refusal = "'" + N + "' may be an intrinsic function or one outside the project";
      return {};
    }
    Names.insert(N);
    Typed.erase(N);
  }
  std::map<std::string, std::string> Out;
  for (const std::string &N : Names) {
    if (N.empty() || Typed.count(N))
      continue;
    if (!ModulesKnown) {
      Refusal = "module '" + Unknown + "' is not part of the project, so the names '" + U.Name +
                "' takes from it cannot be told from implicitly typed ones";
      return {};
    }
    auto It = Model.find(N);
    if (It != Model.end())
      Out.emplace(N, It->second);
    else if (!Rules)
      Out.emplace(N, defaultImplicitType(N));
    else {
      Refusal = "the type implicit rules give '" + N + "' is not known";
      return {};
    }
  }
  return Out;
}

/// The names every branch of the preprocessor conditionals of U uses.
ConditionalNames conditionalNamesOf(const FortranReader &R, const std::string &T,
                                    const FortranUnit &U) {
  ZQOpaquePosition B = R.at(U.Node);
  ZQOpaquePosition E = R.source().Map.lastCharacter(startByte(U.Node), endByte(U.Node));
  if (!B.Valid || !E.Valid || B.FilePath != E.FilePath || B.FilePath != R.source().Map.path())
    return {};
  return conditionalNamesIn(T, B.FileOffset, std::min<size_t>(E.FileOffset + 1, T.size()),
                            R.source().FixedForm);
}

/// Why the declarations of implicitly typed names (Declaring) would not
/// hold for every selection of macros in U, or empty.
std::string conditionalImplicitObstacle(const FortranReader &R, UnitNames &Cache,
                                        const std::string &T, const FortranUnit &U,
                                        const std::set<std::string> &Declaring) {
  ConditionalNames C = conditionalNamesOf(R, T, U);
  if (!C.Conditional)
    return "";
  if (C.Declared.count("implicit"))
    return "an implicit statement of '" + U.Name + "' depends on preprocessor conditionals";
  for (const std::string &N : Declaring)
    if (C.Declared.count(N))
      return "'" + N + "' is declared under a preprocessor conditional of '" + U.Name + "'";
  // Names that are typed, or declared by the fix, in U, the units around
  // it and the units it holds.
  std::set<std::string> Known = Declaring;
  std::vector<const FortranUnit *> Related = R.hostedWithin(U);
  Related.push_back(&U);
  for (const FortranUnit *P = U.Host; P; P = P->Host)
    Related.push_back(P);
  for (const FortranUnit *V : Related) {
    const std::set<std::string> &Typed = Cache.typed(*V);
    Known.insert(Typed.begin(), Typed.end());
    const std::set<std::string> &FromModules = Cache.modules(*V).Names;
    Known.insert(FromModules.begin(), FromModules.end());
  }
  for (const std::string &N : C.Used)
    if (!Known.count(N))
      return "preprocessor conditionals of '" + U.Name +
             "' change the names implicit typing gives a type: '" + N +
             "' is used only under another selection of macros";
  for (const std::string &N : C.UsedOnOpenMPLines)
    if (!Known.count(N))
      return "'" + N + "' is used only on OpenMP conditional lines (\"!$\") of '" + U.Name +
             "', which this command does not compile";
  return "";
}

/// Type declaration statements for names by their types.
std::string declarationsText(const Layout &L, const std::map<std::string, std::string> &Names) {
  std::map<std::string, std::vector<std::string>> ByType;
  for (const auto &[Name, Type] : Names)
    ByType[Type].push_back(Name);
  std::string Out;
  for (const auto &[Type, List] : ByType)
    Out += statementText(L, Type + " :: ", List);
  return Out;
}

void addNote(ZQOpaqueCheckFix &Fix, const std::map<std::string, std::string> &Names,
             const std::string &Where) {
  for (const auto &[Name, Type] : Names)
    Fix.Notes.push_back("Declared '" + Name + "' as " + Type + " in '" + Where + "'");
}

} // namespace

ZQOpaqueCheckFix FortranFixWriter::implicitNone(const FortranUnit &U,
                                                const ZQOpaquePosition &Insertion) const {
  ZQOpaqueCheckFix Fix = start(InsertImplicitNone, U.Node);
  if (!Fix.Refusal.empty())
    return Fix;
  const std::string &T = *original();
  bool Fixed = R.source().FixedForm;
  std::optional<size_t> At = placeBefore(R, T, U, Insertion);
  if (At && Insertion.FilePath != Fix.Path && includesStatements(R, U, false)) {
    Fix.Refusal = "'" + U.Name + "' takes use statements from an included file, which " +
                  "'implicit none' would precede";
    return Fix;
  }
  if (!At) {
    Fix.Refusal = "the first statement of '" + U.Name + "' " +
                  (Insertion.FilePath == Fix.Path ? "shares its line with another"
                                                  : "lies in an included file");
    return Fix;
  }
  UnitNames Cache(R);
  std::map<std::string, std::string> Names = implicitNames(R, Cache, U, {}, Fix.Refusal);
  if (!Fix.Refusal.empty())
    return Fix;
  Layout L = layoutAt(T, *At, Fixed);
  std::vector<Edit> Edits;
  Edits.push_back({*At, 0, statementText(L, "implicit none", {}) + declarationsText(L, Names)});
  addNote(Fix, Names, U.Name);
  std::set<std::string> Declaring;
  for (const auto &[Name, Type] : Names)
    Declaring.insert(Name);
  // The implicit rules give way to `implicit none`.
  for (SyntaxNode S : U.Nodes) {
    if (!is(S, "implicit_statement"))
      continue;
    if (R.at(S).FilePath != Fix.Path) {
      Fix.Refusal = "an implicit statement of '" + U.Name + "' lies in an included file";
      return Fix;
    }
    auto Lines = ownLines(R, T, S);
    if (!Lines) {
      Fix.Refusal = "an implicit statement of '" + U.Name + "' shares its line with another";
      return Fix;
    }
    Edits.push_back({Lines->first, Lines->second - Lines->first, ""});
  }
  // The units U hosts inherit `implicit none` unless they have rules of
  // their own: they declare their implicitly typed names too.
  std::set<std::string> NamesOfU;
  for (const auto &[Name, Type] : Names)
    NamesOfU.insert(Name);
  for (const FortranUnit *V : R.hostedWithin(U)) {
    bool OwnRules = false;
    for (const FortranUnit *P = V; P != &U && !OwnRules; P = P->Host)
      OwnRules = Cache.rules(*P);
    if (OwnRules)
      continue;
    std::vector<const std::set<std::string> *> Known;
    for (const FortranUnit *P = V->Host; P; P = P->Host) {
      Known.push_back(&Cache.typed(*P));
      if (P == &U)
        Known.push_back(&NamesOfU);
    }
    std::map<std::string, std::string> Inner = implicitNames(R, Cache, *V, Known, Fix.Refusal);
    if (!Fix.Refusal.empty())
      return Fix;
    if (Inner.empty())
      continue;
    ZQOpaquePosition Where = implicitNoneInsertion(R, *V);
    std::optional<size_t> InnerAt = placeBefore(R, T, *V, Where);
    if (InnerAt && Where.FilePath != Fix.Path && includesStatements(R, *V, false)) {
      Fix.Refusal = "'" + V->Name + "' takes use statements from an included file, which " +
                    "its declarations would precede";
      return Fix;
    }
    if (!InnerAt) {
      Fix.Refusal = "the first statement of '" + V->Name + "' shares its line with another";
      return Fix;
    }
    Edits.push_back({*InnerAt, 0, declarationsText(layoutAt(T, *InnerAt, Fixed), Inner)});
    addNote(Fix, Inner, V->Name);
    for (const auto &[Name, Type] : Inner)
      Declaring.insert(Name);
  }
  // The syntax tree holds the branches of the command's macros only: the
  // declarations must hold for the other branches too.
  Fix.Refusal = conditionalImplicitObstacle(R, Cache, T, U, Declaring);
  if (!Fix.Refusal.empty()) {
    Fix.Notes.clear();
    return Fix;
  }
  Fix.Edits = std::move(Edits);
  return finish(std::move(Fix));
}

ZQOpaqueCheckFix
FortranFixWriter::argumentIntents(const FortranUnit &U,
                                  const std::vector<ZQOpaqueCheckFixName> &Names,
                                  const std::vector<std::string> &PassedOn,
                                  const std::vector<std::string> &Expressions) const {
  ZQOpaqueCheckFix Fix = start(InsertArgumentIntent, U.Node);
  if (!Fix.Refusal.empty())
    return Fix;
  if (Names.empty()) {
    Fix.Refusal = Expressions.empty()
                      ? "the arguments without intent are only passed on to other procedures"
                      : "a call passes '" + Expressions.front() +
                            "' an expression, which an intent that lets '" + U.Name +
                            "' change it would reject";
    return Fix;
  }
  const std::string &T = *original();
  ConditionalNames Conditional = conditionalNamesOf(R, T, U);
  for (const ZQOpaqueCheckFixName &N : Names) {
    if (Conditional.Used.count(N.Name) || Conditional.Declared.count(N.Name)) {
      Fix.Refusal = "'" + N.Name + "' is used under a preprocessor conditional of '" + U.Name +
                    "', so its intent depends on the selection of macros";
      return Fix;
    }
    if (Conditional.UsedOnOpenMPLines.count(N.Name)) {
      Fix.Refusal = "'" + N.Name + "' is used on an OpenMP conditional line (\"!$\") of '" +
                    U.Name + "', so its intent depends on whether OpenMP is on";
      return Fix;
    }
  }
  // The intent statements go after the last statement that declares one of
  // the names, else after the implicit statements, else where `implicit
  // none` would go.
  std::set<std::string> Wanted;
  for (const ZQOpaqueCheckFixName &N : Names)
    Wanted.insert(N.Name);
  // Statements of included files are not places in this file: the
  // statements there are left out.
  auto InFile = [&](SyntaxNode S) { return R.at(S).FilePath == Fix.Path; };
  SyntaxNode After{};
  for (const FortranDeclarator &D : R.declarators(U))
    if (Wanted.count(D.LowerName) && InFile(D.Statement))
      After = D.Statement;
  if (isNull(After))
    for (SyntaxNode S : U.Nodes)
      if (is(S, "implicit_statement") && InFile(S))
        After = S;
  size_t At;
  if (!isNull(After)) {
    auto Lines = ownLines(R, T, After);
    if (!Lines) {
      Fix.Refusal = "the declaration of the arguments shares its line with another statement";
      return Fix;
    }
    At = Lines->second;
  } else {
    ZQOpaquePosition Where = implicitNoneInsertion(R, U);
    std::optional<size_t> Line = placeBefore(R, T, U, Where);
    // After the include lines, which may hold implicit statements, and
    // only if they hold no executable statement of the unit.
    if (Line && Where.FilePath != Fix.Path) {
      if (includesStatements(R, U, true)) {
        Fix.Refusal = "'" + U.Name + "' takes executable statements from an included file, " +
                      "which the intent statements would follow";
        return Fix;
      }
      Line = afterIncludeLines(T, *Line, R.source().FixedForm);
    }
    if (!Line) {
      Fix.Refusal = "the first statement of '" + U.Name + "' shares its line with another";
      return Fix;
    }
    At = *Line;
  }
  Layout L =
      layoutAt(T, isNull(After) ? At : lineStart(T, R.at(After).FileOffset), R.source().FixedForm);
  std::string Text = At == T.size() && !T.empty() && T.back() != '\n' ? L.Eol : "";
  for (const char *Intent : {"in", "out", "inout"}) {
    std::vector<std::string> List;
    for (const ZQOpaqueCheckFixName &N : Names)
      if (N.Insert == Intent) {
        List.push_back(N.Name);
        Fix.Notes.push_back("Declared 'intent(" + N.Insert + ")' for '" + N.Name + "'");
      }
    if (!List.empty())
      Text += statementText(L, std::string("intent(") + Intent + ") :: ", List);
  }
  Fix.Edits.push_back({At, 0, Text});
  for (const std::string &Name : PassedOn)
    Fix.Notes.push_back("Left '" + Name +
                        "' without intent: only the procedures it is passed to change it");
  for (const std::string &Name : Expressions)
    Fix.Notes.push_back("Left '" + Name +
                        "' without intent: a call passes it an expression, which an intent "
                        "letting the procedure change it would reject");
  return finish(std::move(Fix));
}

std::vector<std::string> FortranFixWriter::usedModuleNames(const FortranUnit &U, SyntaxNode Use,
                                                           const ModuleExports &Exports) const {
  std::set<std::string> Used;
  std::vector<SyntaxNode> Stack = {U.Node};
  while (!Stack.empty()) {
    SyntaxNode N = Stack.back();
    Stack.pop_back();
    if (N == Use)
      continue;
    if (isFortranName(N)) {
      std::string Name = R.lower(N);
      if (Exports.Names.count(Name))
        Used.insert(Name);
    }
    for (SyntaxNode K : namedChildren(N))
      Stack.push_back(K);
  }
  return {Used.begin(), Used.end()};
}

ZQOpaqueCheckFix FortranFixWriter::useOnly(const FortranUnit &U, SyntaxNode Use,
                                           const ModuleExports *Exports) const {
  ZQOpaqueCheckFix Fix = start(AdjustUseExprs, Use);
  if (!Fix.Refusal.empty())
    return Fix;
  SyntaxNode Module = childOfType(Use, "module_name");
  std::string M = isNull(Module) ? "" : R.lower(Module);
  if (!Exports || Exports->Open) {
    Fix.Refusal = Exports ? "module '" + M + "' passes on names of other modules"
                          : "module '" + M + "' is not part of the project";
    return Fix;
  }
  if (Exports->Operators) {
    Fix.Refusal = "module '" + M + "' defines operators or assignments";
    return Fix;
  }
  if (U.isModule()) {
    bool DefaultPrivate = false;
    for (SyntaxNode S : U.Nodes)
      if (is(S, "private_statement") && namedChildrenOf(S).empty())
        DefaultPrivate = true;
    if (!DefaultPrivate) {
      Fix.Refusal = "module '" + U.Name + "' passes on what it takes from module '" + M + "'";
      return Fix;
    }
  }
  const std::string &T = *original();
  auto Lines = ownLines(R, T, Use);
  ZQOpaquePosition B = R.at(Use);
  if (!Lines || !isNull(childOfType(Use, "module_nature"))) {
    if (!Lines) {
      Fix.Refusal = "the use statement shares its line with another statement";
      return Fix;
    }
  }
  ZQOpaquePosition E = R.source().Map.lastCharacter(startByte(Use), endByte(Use));
  // The statement as written, up to its end, followed by the list.
  std::string Head(T, B.FileOffset, E.FileOffset + 1 - B.FileOffset);
  if (Head.find('\n') != std::string::npos || Head.find('&') != std::string::npos)
    Head = "use " + M;
  Layout L = layoutAt(T, Lines->first, R.source().FixedForm);
  std::vector<std::string> List = usedModuleNames(U, Use, *Exports);
  ConditionalNames Conditional = conditionalNamesOf(R, T, U);
  // Names of the module that only other selections use, or call, would be
  // left out of the list.
  auto Unlisted = [&](const std::set<std::string> &Names) -> const std::string * {
    for (const std::string &N : Names)
      if (Exports->Names.count(N) && !std::binary_search(List.begin(), List.end(), N))
        return &N;
    return nullptr;
  };
  for (const std::set<std::string> *Names : {&Conditional.Used, &Conditional.Called})
    if (const std::string *N = Unlisted(*Names)) {
      Fix.Refusal = "'" + U.Name + "' uses '" + *N + "' of module '" + M +
                    "' only under another selection of macros";
      return Fix;
    }
  for (const std::set<std::string> *Names :
       {&Conditional.UsedOnOpenMPLines, &Conditional.CalledOnOpenMPLines})
    if (const std::string *N = Unlisted(*Names)) {
      Fix.Refusal = "'" + U.Name + "' uses '" + *N + "' of module '" + M +
                    "' only on OpenMP conditional lines (\"!$\"), which this command does not "
                    "compile";
      return Fix;
    }
  std::string Text = statementText(L, Head + ", only: ", List);
  // Keep a trailing comment of the line.
  size_t Comment = T.find('!', E.FileOffset + 1);
  if (Comment != std::string::npos && Comment < Lines->second) {
    std::string Rest = T.substr(Comment, Lines->second - Comment);
    Text.resize(Text.size() - L.Eol.size());
    Text += " " + Rest;
  }
  Fix.Edits.push_back({Lines->first, Lines->second - Lines->first, Text});
  std::string Listed;
  for (const std::string &Name : List)
    Listed += (Listed.empty() ? "'" : ", '") + Name + "'";
  Fix.Notes.push_back("Listed what '" + U.Name + "' uses of module '" + M + "': " +
                      (Listed.empty() ? std::string("nothing") : Listed));
  return finish(std::move(Fix));
}

ZQOpaqueCheckFix
FortranFixWriter::explicitSave(const FortranDeclarator &D,
                               const std::vector<const FortranDeclarator *> &Statement,
                               bool OwnStatement) const {
  ZQOpaqueCheckFix Fix = start(AddExplicitSave, D.Name);
  if (!Fix.Refusal.empty())
    return Fix;
  // `, save` goes before the statement's `::`.
  std::optional<uint64_t> Colons;
  for (const SyntaxChild &C : childrenOf(D.Statement))
    if (isNull(C.Node) == false && !isNamed(C.Node) && R.text(C.Node) == "::") {
      ZQOpaquePosition P = R.at(C.Node);
      if (P.FilePath == Fix.Path)
        Colons = P.FileOffset;
      break;
    }
  const std::string &T = *original();
  if (!Colons || *Colons > T.size()) {
    Fix.Refusal = "the declaration of '" + D.LowerName + "' has no '::'";
    return Fix;
  }
  size_t At = *Colons;
  while (At > 0 && isSpaceOrTab(T[At - 1]))
    --At;
  bool Upper = isUpperCaseLine(T, lineStart(T, At));
  if (!OwnStatement) {
    Fix.Edits.push_back({At, 0, Upper ? ", SAVE" : ", save"});
    Fix.Notes.push_back("Added the 'save' attribute to '" + D.LowerName + "'");
    return finish(std::move(Fix));
  }
  // The other names of the statement keep their storage: the declarator
  // leaves the list, with the comma that joins it to a neighbour, and a
  // declaration of the same type with `save` follows the statement.
  auto Here = std::find_if(Statement.begin(), Statement.end(),
                           [&](const FortranDeclarator *E) { return E->Declarator == D.Declarator; });
  std::optional<std::pair<size_t, size_t>> Lines = ownLines(R, T, D.Statement);
  ZQOpaquePosition Begin = R.at(D.Declarator);
  ZQOpaquePosition End =
      R.source().Map.lastCharacter(startByte(D.Declarator), endByte(D.Declarator));
  if (Here == Statement.end() || Statement.size() < 2 || !Lines || !Begin.Valid || !End.Valid ||
      Begin.FilePath != Fix.Path || End.FilePath != Fix.Path) {
    Fix.Refusal = "the declaration of '" + D.LowerName + "' shares its line with another statement";
    return Fix;
  }
  size_t From = Begin.FileOffset, To = End.FileOffset + 1;
  std::optional<size_t> Joint;
  if (Here != Statement.begin()) {
    const FortranDeclarator &Before = **(Here - 1);
    ZQOpaquePosition E =
        R.source().Map.lastCharacter(startByte(Before.Declarator), endByte(Before.Declarator));
    if (E.Valid && E.FilePath == Fix.Path)
      Joint = From = E.FileOffset + 1;
  } else {
    ZQOpaquePosition B = R.at((*(Here + 1))->Declarator);
    if (B.Valid && B.FilePath == Fix.Path)
      Joint = To = B.FileOffset;
  }
  size_t StatementBegin = R.at(D.Statement).FileOffset;
  std::string Head = T.substr(StatementBegin, At - StatementBegin);
  std::string Declarator = T.substr(Begin.FileOffset, End.FileOffset + 1 - Begin.FileOffset);
  auto OneLine = [](std::string_view S) { return S.find_first_of("\n&") == std::string_view::npos; };
  if (!Joint || From > To || To > T.size() || StatementBegin > At ||
      !OneLine(std::string_view(T).substr(From, To - From)) || !OneLine(Head) ||
      !OneLine(Declarator)) {
    Fix.Refusal = "the declaration of '" + D.LowerName + "' is continued over lines";
    return Fix;
  }
  Layout L = layoutAt(T, Lines->first, R.source().FixedForm);
  std::string Text = L.Indent + Head + (Upper ? ", SAVE :: " : ", save :: ") + Declarator + L.Eol;
  if (Lines->second == T.size() && !T.empty() && T.back() != '\n')
    Text = L.Eol + Text;
  Fix.Edits.push_back({From, To - From, ""});
  Fix.Edits.push_back({Lines->second, 0, Text});
  Fix.Notes.push_back("Added the 'save' attribute to '" + D.LowerName +
                      "' in a declaration of its own");
  return finish(std::move(Fix));
}

ZQOpaqueCheckFix FortranFixWriter::refusedSplit(const FortranDeclarator &D, std::string Why) const {
  ZQOpaqueCheckFix Fix = start(SplitVariableInitialization, D.Name);
  if (Fix.Refusal.empty())
    Fix.Refusal = std::move(Why);
  return Fix;
}

ZQOpaqueCheckFix FortranFixWriter::splitInitialization(const FortranUnit &U,
                                                       const FortranDeclarator &D) const {
  ZQOpaqueCheckFix Fix = start(SplitVariableInitialization, D.Name);
  if (!Fix.Refusal.empty())
    return Fix;
  const std::string &T = *original();
  if (!is(D.Declarator, "init_declarator")) {
    Fix.Refusal = "the initial value of '" + D.LowerName + "' is not given with '='";
    return Fix;
  }
  // The declarator: name [extents] = value, or => for a pointer.
  SyntaxNode Value = fieldOf(D.Declarator, "right");
  std::optional<uint64_t> Sign;
  for (const SyntaxChild &C : childrenOf(D.Declarator))
    if (!isNamed(C.Node) && (R.text(C.Node) == "=" || R.text(C.Node) == "=>")) {
      if (R.text(C.Node) == "=>") {
        Fix.Refusal = "'" + D.LowerName + "' is a pointer";
        return Fix;
      }
      Sign = R.at(C.Node).FileOffset;
    }
  ZQOpaquePosition DeclEnd =
      R.source().Map.lastCharacter(startByte(D.Declarator), endByte(D.Declarator));
  if (!Sign || isNull(Value) || DeclEnd.FilePath != Fix.Path ||
      lineStart(T, *Sign) != lineStart(T, DeclEnd.FileOffset)) {
    Fix.Refusal = "the initial value of '" + D.LowerName + "' spans lines";
    return Fix;
  }
  size_t From = *Sign;
  while (From > 0 && isSpaceOrTab(T[From - 1]))
    --From;
  std::string ValueText(T, *Sign + 1, DeclEnd.FileOffset + 1 - (*Sign + 1));
  while (!ValueText.empty() && isSpaceOrTab(ValueText.front()))
    ValueText.erase(ValueText.begin());
  // The first executable statement of the unit.
  SyntaxNode First{};
  for (SyntaxNode K : namedChildren(U.Node)) {
    if ((!isNull(U.Statement) && K == U.Statement) || isExtra(K) || isSpecification(typeOf(K)))
      continue;
    First = K;
    break;
  }
  if (isNull(First) || typeOf(First).substr(0, 6) == "preproc") {
    Fix.Refusal = "the executable statements of '" + U.Name + "' could not be found";
    return Fix;
  }
  std::optional<size_t> At = insertionLine(R, T, R.at(First));
  if (!At || R.at(First).FilePath != Fix.Path) {
    Fix.Refusal = "the first executable statement of '" + U.Name + "' shares its line";
    return Fix;
  }
  std::string Name(R.text(D.Name));
  Layout L = layoutAt(T, *At, R.source().FixedForm);
  std::string Assignment = L.Indent + Name + " = " + ValueText;
  Fix.Edits.push_back({From, DeclEnd.FileOffset + 1 - From, ""});
  Fix.Edits.push_back({*At, 0, Assignment + L.Eol});
  Fix.Notes.push_back("Moved the initialisation of '" + D.LowerName +
                      "' to the first executable statement");
  return finish(std::move(Fix));
}

void offerFix(ZQOpaqueCheck &C, ZQOpaqueCheckFix Fix) {
  if (std::find(C.AutoFixKinds.begin(), C.AutoFixKinds.end(), Fix.Kind) == C.AutoFixKinds.end())
    C.AutoFixKinds.push_back(Fix.Kind);
  if (!Fix.Edits.empty() &&
      std::find(C.FixableFiles.begin(), C.FixableFiles.end(), Fix.Path) == C.FixableFiles.end())
    C.FixableFiles.push_back(Fix.Path);
  C.Fixes.push_back(std::move(Fix));
}

std::unique_ptr<ZQOpaqueCodeGenConfig> makeFixConfig(const ZQOpaqueCheck &C, int Kind) {
  for (const ZQOpaqueCheckFix &Fix : C.Fixes)
    if (Kind == 0 || Fix.Kind == Kind) {
      auto Config = std::make_unique<ZQOpaqueCodeGenConfig>();
      Config->Kind = Fix.Kind;
      Config->Fix = Fix;
      return Config;
    }
  return nullptr;
}

std::unique_ptr<ZQOpaqueCodeGenerator> generateFix(const ZQOpaqueCodeGenConfig &Config) {
  auto G = std::make_unique<ZQOpaqueCodeGenerator>();
  const ZQOpaqueCheckFix &Fix = *Config.Fix;
  G->Path = Fix.Path;
  const ZQOpaquePosition &Where = Fix.Where;
  if (!Fix.Refusal.empty()) {
    G->Messages.push_back(makeMessage(SeverityWarning, MessageCodeGeneration,
                                      "No rewrite: " + Fix.Refusal, Where));
    return G;
  }
  G->Edits = Fix.Edits;
  for (const std::string &Note : Fix.Notes)
    G->Messages.push_back(makeMessage(SeverityInfo, MessageCodeGeneration, Note, Where));
  return G;
}

ConditionalNames FortranFixWriter::conditionalNames(const FortranUnit &U) const {
  if (!original())
    return {};
  return conditionalNamesOf(R, *original(), U);
}

} // namespace zq
