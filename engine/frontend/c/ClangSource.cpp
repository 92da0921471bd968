// Positions, text and variables from libclang.
#include "frontend/c/ClangSource.h"
#include "frontend/NestingLimit.h"

#include "model/Function.h"
#include "model/NameChars.h"
#include "model/TranslationUnit.h"

#include "model/Invocation.h"

namespace zq {

// Reads positions, source text, types and variables out of a libclang unit and turns them into the
// engine's own model. Free helpers list, unwrap and name cursors, and the class methods build on
// them. Locations go through libclang's file location, so a token that comes from a macro is
// placed where the file shows it. Paths, variables, top-level cursors, definitions and function
// macros are filled in on first use and kept in the object, so later answers come from those
// stores. A constant array declared through a macro takes the longest path, from its type to the
// macro table and back to the text of its file.
std::vector<CXCursor> childrenOf(CXCursor C) {
  // Every recursive walk of the C front end descends through here.
  checkStackReserve();
  std::vector<CXCursor> Out;
  // The visitor is a plain C callback, so the vector travels through the client data pointer.
  // Returning Continue rather than Recurse keeps the list to direct children.
  clang_visitChildren(
      C,
      [](CXCursor Child, CXCursor, CXClientData Data) {
        static_cast<std::vector<CXCursor> *>(Data)->push_back(Child);
        return CXChildVisit_Continue;
      },
      &Out);
  return Out;
}

CXCursor stripped(CXCursor C) {
  // Each pass takes off one layer, so (double)(x) goes from the cast to the parentheses to x.
  // Kinds outside this list, such as reinterpret_cast, end the walk.
  for (;;) {
    CXCursorKind K = clang_getCursorKind(C);
    if (K != CXCursor_UnexposedExpr && K != CXCursor_ParenExpr && K != CXCursor_CStyleCastExpr &&
        K != CXCursor_CXXStaticCastExpr && K != CXCursor_CXXFunctionalCastExpr &&
        K != CXCursor_CXXConstCastExpr)
      return C;
    std::vector<CXCursor> Kids = childrenOf(C);
    // A cast's children may start with the type reference.
    while (!Kids.empty() && !clang_isExpression(clang_getCursorKind(Kids.front())))
      Kids.erase(Kids.begin());
    // With no operand or several left there is no single cursor to go on with, so the wrapper
    // itself is returned.
    if (Kids.size() != 1)
      return C;
    C = Kids.front();
  }
}

std::string spellingOf(CXCursor C) {
  CXString S = clang_getCursorSpelling(C);
  // The characters belong to the CXString, so they are copied before it is disposed; a null string
  // becomes an empty one.
  std::string Out = clang_getCString(S) ? clang_getCString(S) : "";
  clang_disposeString(S);
  return Out;
}

const FilePathRef &ClangSource::pathOf(CXFile F) {
  auto It = Paths.find(F);
  if (It != Paths.end())
    return It->second;
  CXString Name = clang_getFileName(F);
  std::string Raw = clang_getCString(Name) ? clang_getCString(Name) : "";
  clang_disposeString(Name);
  // An empty name stays empty instead of being resolved against WorkingDir. Map nodes do not move
  // on later inserts, so the returned reference lasts as long as the object.
  return Paths.emplace(F, FilePathRef(Raw.empty() ? Raw : normalizePath(Raw, WorkingDir)))
      .first->second;
}

const std::vector<CXCursor> &ClangSource::topLevel() {
  if (!TopLevel)
    TopLevel = childrenOf(clang_getTranslationUnitCursor(TU));
  return *TopLevel;
}

const std::vector<std::pair<CXCursor, CXCursor>> &
ClangSource::definitionsIn(const std::string &MainPath) {
  // MainPath counts only on the first call. Later calls return the stored list whatever path they
  // pass, so one object must be asked about one main file.
  if (Definitions)
    return *Definitions;
  // The list exists before the walk starts, so a unit without definitions is also remembered and
  // not walked again.
  Definitions.emplace();
  for (CXCursor F : topLevel()) {
    CXCursorKind K = clang_getCursorKind(F);
    // Constructors, destructors and function templates have cursor kinds of their own and are
    // passed over here. Since only top-level cursors are tested, so are functions inside a
    // namespace or class body.
    if ((K != CXCursor_FunctionDecl && K != CXCursor_CXXMethod) || !clang_isCursorDefinition(F))
      continue;
    ZQOpaquePosition At = position(clang_getCursorLocation(F));
    if (!At.FilePath || *At.FilePath != MainPath)
      continue;
    // Parameters are children of the function too, so the body is picked out by its kind.
    for (CXCursor B : childrenOf(F))
      if (clang_getCursorKind(B) == CXCursor_CompoundStmt)
        Definitions->push_back({F, B});
  }
  return *Definitions;
}

ZQOpaquePosition ClangSource::position(CXSourceLocation L) {
  CXFile F = nullptr;
  unsigned Line = 0, Column = 0, Offset = 0;
  clang_getFileLocation(L, &F, &Line, &Column, &Offset);
  // A location that belongs to no file, such as that of a built-in declaration, gives an invalid
  // position rather than an empty path.
  if (!F)
    return makeInvalidPosition();
  return makePosition(pathOf(F), Line, Column, Offset);
}

ZQOpaquePosition ClangSource::lastCharacter(CXSourceRange R) {
  CXSourceLocation End = clang_getRangeEnd(R);
  CXFile F = nullptr;
  unsigned Offset = 0;
  clang_getFileLocation(End, &F, nullptr, nullptr, &Offset);
  if (!F)
    return makeInvalidPosition();
  // The end of a libclang range lies just past its last character, hence one byte back. At offset
  // 0 the subtraction would wrap around, so it is left out.
  return position(clang_getLocationForOffset(TU, F, Offset > 0 ? Offset - 1 : 0));
}

// Offsets can be compared only between locations of the same file, as the file itself is not
// returned.
unsigned ClangSource::offsetOf(CXSourceLocation L) {
  unsigned Offset = 0;
  clang_getFileLocation(L, nullptr, nullptr, nullptr, &Offset);
  return Offset;
}

std::string_view ClangSource::fileText(CXFile F) {
  size_t Size = 0;
  const char *Data = clang_getFileContents(TU, F, &Size);
  // The view points into the buffer held by the translation unit and must not outlive it.
  return Data ? std::string_view(Data, Size) : std::string_view();
}

namespace {

// Whether a location lies in the expansion of a macro: its spelling is
// elsewhere than the place the macro is invoked.
bool inMacroExpansion(CXSourceLocation L) {
  CXFile SF = nullptr, EF = nullptr;
  unsigned SO = 0, EO = 0;
  clang_getSpellingLocation(L, &SF, nullptr, nullptr, &SO);
  clang_getExpansionLocation(L, &EF, nullptr, nullptr, &EO);
  return SF != EF || SO != EO;
}

// Whether a location is a token of a macro's body: the file location that
// stands for it (the invocation) is not where it is spelt. A token of a
// macro's argument is spelt where the file location says.
bool inMacroBody(CXSourceLocation L) {
  CXFile SF = nullptr, FF = nullptr;
  unsigned SO = 0, FO = 0;
  clang_getSpellingLocation(L, &SF, nullptr, nullptr, &SO);
  clang_getFileLocation(L, &FF, nullptr, nullptr, &FO);
  return SF != FF || SO != FO;
}

// The end of the macro invocation that starts at Offset: its name, and its
// arguments in balanced parentheses when it has any.
size_t invocationEnd(std::string_view All, size_t Offset) {
  size_t P = Offset;
  while (P < All.size() && isNameChar(All[P]))
    ++P;
  // The end of the name is kept apart because the blanks skipped next belong to the invocation
  // only if an opening parenthesis follows. Without one, or when the parentheses never balance,
  // the invocation ends here.
  size_t Name = P;
  while (P < All.size() && (All[P] == ' ' || All[P] == '\t' || All[P] == '\n' || All[P] == '\r'))
    ++P;
  if (P >= All.size() || All[P] != '(')
    return Name;
  int Depth = 0;
  for (; P < All.size(); ++P) {
    if (All[P] == '(')
      ++Depth;
    else if (All[P] == ')' && --Depth == 0)
      return P + 1;
  }
  return Name;
}

} // namespace

bool ClangSource::isWritten(CXSourceRange R) {
  return !inMacroExpansion(clang_getRangeStart(R)) && !inMacroExpansion(clang_getRangeEnd(R));
}

std::string_view ClangSource::text(CXSourceRange R) {
  CXFile F = nullptr, G = nullptr;
  unsigned Begin = 0, End = 0;
  CXSourceLocation Last = clang_getRangeEnd(R);
  clang_getFileLocation(clang_getRangeStart(R), &F, nullptr, nullptr, &Begin);
  clang_getFileLocation(Last, &G, nullptr, nullptr, &End);
  // Offsets from two different files cannot delimit one piece of text, so such an extent yields an
  // empty view.
  if (!F || F != G)
    return {};
  std::string_view All = fileText(F);
  // An extent that ends in a macro's body ends with the whole invocation.
  if (inMacroBody(Last))
    End = static_cast<unsigned>(invocationEnd(All, End));
  if (End < Begin)
    return {};
  // Together with the test above this keeps Begin within the text too, without which substr would
  // throw.
  if (End > All.size())
    return {};
  return All.substr(Begin, End - Begin);
}

static bool isFloating(CXTypeKind K) {
  return K == CXType_Float || K == CXType_Double || K == CXType_LongDouble ||
         K == CXType_Half || K == CXType_Float16 || K == CXType_Float128 || K == CXType_BFloat16;
}

// The fields of a struct or class, when all of them are known: none for a
// union, a class with base classes, an incomplete type or an unnamed
// member.
static std::vector<FieldInfo> recordFields(CXType Record) {
  CXCursor Decl = clang_getTypeDeclaration(Record);
  CXCursorKind K = clang_getCursorKind(Decl);
  if (K != CXCursor_StructDecl && K != CXCursor_ClassDecl)
    return {};
  bool Bases = false;
  // Base classes need a visit of their own, since clang_Type_visitFields goes over the record's
  // own fields only.
  clang_visitChildren(
      Decl,
      [](CXCursor C, CXCursor, CXClientData D) {
        if (clang_getCursorKind(C) != CXCursor_CXXBaseSpecifier)
          return CXChildVisit_Continue;
        *static_cast<bool *>(D) = true;
        return CXChildVisit_Break;
      },
      &Bases);
  if (Bases)
    return {};
  struct Collected {
    std::vector<FieldInfo> Fields;
    bool Complete = true;
  } Out;
  clang_Type_visitFields(
      Record,
      [](CXCursor C, CXClientData D) {
        auto &Out = *static_cast<Collected *>(D);
        CXString S = clang_getCursorSpelling(C);
        FieldInfo F;
        F.Name = clang_getCString(S) ? clang_getCString(S) : "";
        clang_disposeString(S);
        // One unnamed field stops the visit and drops the fields already collected, so callers get
        // the whole list or none.
        if (F.Name.empty()) {
          Out.Complete = false;
          return CXVisit_Break;
        }
        CXTypeKind T = clang_getCanonicalType(clang_getCursorType(C)).kind;
        F.Pointer = T == CXType_Pointer;
        F.Array = T == CXType_ConstantArray || T == CXType_IncompleteArray ||
                  T == CXType_VariableArray;
        Out.Fields.push_back(std::move(F));
        return CXVisit_Continue;
      },
      &Out);
  return Out.Complete ? std::move(Out.Fields) : std::vector<FieldInfo>{};
}

std::shared_ptr<const TypeInfo> ClangSource::typeOf(CXType T) {
  auto Info = std::make_shared<TypeInfo>();
  // Typedefs are resolved before the switch, and a reference is described as the type it refers
  // to.
  T = clang_getCanonicalType(T);
  if (T.kind == CXType_LValueReference || T.kind == CXType_RValueReference)
    T = clang_getCanonicalType(clang_getPointeeType(T));
  CXString S = clang_getTypeSpelling(T);
  Info->Spelling = clang_getCString(S) ? clang_getCString(S) : "";
  clang_disposeString(S);
  CXType Element = T;
  switch (T.kind) {
  case CXType_ConstantArray:
    Info->Kind = KindArray;
    // Extents are listed from the outermost inwards: double[4][8] gives 4 and 8 and leaves double
    // as the element.
    while (Element.kind == CXType_ConstantArray) {
      Info->Extents.push_back(clang_getArraySize(Element));
      Element = clang_getCanonicalType(clang_getArrayElementType(Element));
    }
    break;
  case CXType_IncompleteArray:
  case CXType_VariableArray:
  case CXType_DependentSizedArray:
    Info->Kind = KindDynarray;
    while (Element.kind == CXType_IncompleteArray || Element.kind == CXType_VariableArray ||
           Element.kind == CXType_ConstantArray || Element.kind == CXType_DependentSizedArray) {
      // An extent that is not constant is recorded as 0 to keep its place, so int[][8] gives 0 and
      // 8.
      Info->Extents.push_back(Element.kind == CXType_ConstantArray ? clang_getArraySize(Element) : 0);
      Element = clang_getCanonicalType(clang_getArrayElementType(Element));
    }
    break;
  case CXType_Pointer:
    Info->Kind = KindPointer;
    Element = clang_getCanonicalType(clang_getPointeeType(T));
    // A pointer to arrays, double (*p)[N][M]: the extents past the first.
    if (Element.kind == CXType_ConstantArray) {
      // The leading 0 stands for the unknown number of arrays pointed to: double (*p)[8] gives 0
      // and 8, while a plain double * has no extents.
      Info->Extents.push_back(0);
      while (Element.kind == CXType_ConstantArray) {
        Info->Extents.push_back(clang_getArraySize(Element));
        Element = clang_getCanonicalType(clang_getArrayElementType(Element));
      }
    }
    break;
  case CXType_Record:
    Info->Kind = KindDerived;
    break;
  case CXType_Invalid:
  case CXType_Unexposed:
  case CXType_Dependent:
    Info->Valid = T.kind != CXType_Invalid;
    Info->Kind = KindOther;
    break;
  default:
    Info->Kind = KindScalar;
    break;
  }
  // Element is now the innermost array element or the pointee, so a double * counts as floating,
  // and an array of structs or a pointer to one carries the struct's fields.
  Info->Floating = isFloating(Element.kind);
  if (Element.kind == CXType_Record)
    Info->Fields = recordFields(Element);
  return Info;
}

VarRef ClangSource::variable(CXCursor Decl) {
  CXFile F = nullptr;
  unsigned Offset = 0;
  clang_getFileLocation(clang_getCursorLocation(Decl), &F, nullptr, nullptr, &Offset);
  // A declaration is known by its file and offset, so asking again through another cursor for the
  // same place returns the same shared object.
  auto Key = std::make_pair(F, Offset);
  auto It = Variables.find(Key);
  if (It != Variables.end())
    return It->second;
  auto V = std::make_shared<VarInfo>();
  V->Name = spellingOf(Decl);
  V->Type = typeOf(clang_getCursorType(Decl));
  V->Lang = Lang;
  V->Declaration = position(clang_getCursorLocation(Decl));
  V->IsParameter = clang_getCursorKind(Decl) == CXCursor_ParmDecl;
  CXCursor Parent = clang_getCursorSemanticParent(Decl);
  CXCursorKind PK = clang_getCursorKind(Parent);
  // A static local counts as global as well, although its semantic parent is a function.
  V->IsGlobal = PK == CXCursor_TranslationUnit || PK == CXCursor_Namespace ||
                clang_Cursor_getStorageClass(Decl) == CX_SC_Static;
  // The name and type must be set by now, because the macro lookup searches for the one and checks
  // its result against the other.
  if (V->Type->Kind == KindArray)
    V->MacroExtents = macroDeclaredExtents(Decl, *V);
  Variables.emplace(Key, V);
  return V;
}

std::vector<std::string> ClangSource::macroDeclaredExtents(CXCursor Decl, const VarInfo &V) {
  CXSourceLocation L = clang_getCursorLocation(Decl);
  if (!inMacroExpansion(L))
    return {};
  CXFile F = nullptr;
  unsigned Offset = 0;
  clang_getFileLocation(L, &F, nullptr, nullptr, &Offset);
  if (!F)
    return {};
  std::optional<std::vector<std::string>> Extents =
      arrayExtentsThroughMacros(fileText(F), Offset, V.Name, functionMacros());
  // The extents read from the text are used only if there is one for each dimension libclang
  // reports; a single extent found for a [4][8] array is dropped.
  if (!Extents || Extents->size() != V.Type->Extents.size())
    return {};
  return std::move(*Extents);
}

const FunctionMacros &ClangSource::functionMacros() {
  if (Macros)
    return *Macros;
  struct Context {
    ClangSource *Src;
    FunctionMacros Found;
  } C{this, {}};
  clang_getInclusions(
      TU,
      [](CXFile Included, CXSourceLocation *, unsigned Depth, CXClientData Data) {
        auto *C = static_cast<Context *>(Data);
        // Depth 0 is the main file, which is read in any case. A header is judged by its first
        // character, and system headers are skipped.
        if (Depth > 0 &&
            clang_Location_isInSystemHeader(clang_getLocation(C->Src->TU, Included, 1, 1)))
          return;
        collectFunctionMacros(C->Src->fileText(Included), C->Found);
      },
      &C);
  Macros = std::move(C.Found);
  return *Macros;
}

ForParts ClangSource::forParts(CXCursor For) {
  ForParts Out{clang_getNullCursor(), clang_getNullCursor(), clang_getNullCursor(),
               clang_getNullCursor()};
  std::vector<CXCursor> Kids = childrenOf(For);
  if (Kids.empty())
    return Out;
  // The body is the last child of a for statement, and its start marks where the header ends.
  Out.Body = Kids.back();
  Kids.pop_back();
  CXSourceRange Header = clang_getRange(clang_getRangeStart(clang_getCursorExtent(For)),
                                        clang_getRangeStart(clang_getCursorExtent(Out.Body)));
  CXToken *Tokens = nullptr;
  unsigned NumTokens = 0;
  clang_tokenize(TU, Header, &Tokens, &NumTokens);
  std::vector<unsigned> Semicolons;
  int Depth = 0;
  for (unsigned I = 0; I < NumTokens; ++I) {
    if (clang_getTokenKind(Tokens[I]) != CXToken_Punctuation)
      continue;
    CXString S = clang_getTokenSpelling(TU, Tokens[I]);
    std::string_view P = clang_getCString(S);
    Depth += P == "(" ? 1 : P == ")" ? -1 : 0;
    // Depth 1 is inside the header's own parentheses, so a semicolon nested in deeper ones, as in
    // a lambda passed to a call, is not counted.
    if (P == ";" && Depth == 1)
      Semicolons.push_back(offsetOf(clang_getTokenLocation(TU, Tokens[I])));
    clang_disposeString(S);
  }
  clang_disposeTokens(TU, Tokens, NumTokens);
  Out.Valid = Semicolons.size() == 2;
  if (!Out.Valid)
    return Out;
  // In "for (; i < n;)" the semicolons are at offsets 5 and 12. The only child starts at 7,
  // between them, so it is the condition, and Init and Inc stay null.
  for (CXCursor Kid : Kids) {
    unsigned Off = offsetOf(clang_getRangeStart(clang_getCursorExtent(Kid)));
    (Off < Semicolons[0] ? Out.Init : Off < Semicolons[1] ? Out.Cond : Out.Inc) = Kid;
  }
  return Out;
}

const ZQOpaqueFunction *ClangSource::functionModelAt(const TranslationUnit &Unit,
                                                      const ZQOpaquePosition &At) {
  // The index is rebuilt when the unit or its number of functions changes. Changes that keep both
  // go unnoticed, so function positions must be settled before the first question.
  if (IndexedUnit != &Unit || IndexedFunctions != Unit.Functions.size()) {
    FunctionsByPosition.clear();
    for (const auto &M : Unit.Functions)
      FunctionsByPosition[{M->Position.FilePath, M->Position.FileOffset}] = M.get();
    IndexedUnit = &Unit;
    IndexedFunctions = Unit.Functions.size();
  }
  auto It = FunctionsByPosition.find({At.FilePath, At.FileOffset});
  return It == FunctionsByPosition.end() ? nullptr : It->second;
}

} // namespace zq
