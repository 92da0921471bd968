// Positions, source text and variables of one libclang translation unit.
#ifndef ZQ_FRONTEND_C_CLANGSOURCE_H
#define ZQ_FRONTEND_C_CLANGSOURCE_H

#include "model/Position.h"
#include "model/Variable.h"

#include "frontend/c/LibClang.h"
#include "frontend/c/MacroArrayExtents.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct ZQOpaqueFunction;

namespace zq {

struct TranslationUnit;

/// Every child of a cursor, in order.
std::vector<CXCursor> childrenOf(CXCursor C);
/// The cursor under parentheses, implicit conversions and casts.
CXCursor stripped(CXCursor C);
/// A cursor's spelling.
std::string spellingOf(CXCursor C);

/// The parts of a `for` statement; the absent ones are null. Valid when
/// the two semicolons of its header were found.
struct ForParts {
  CXCursor Init, Cond, Inc, Body;
  bool Valid = false;
};

class ClangSource {
public:
  ClangSource(CXTranslationUnit TU, std::string WorkingDir, Language Lang)
      : TU(TU), WorkingDir(std::move(WorkingDir)), Lang(Lang) {}

  CXTranslationUnit unit() const { return TU; }
  Language language() const { return Lang; }

  /// The position of a location, with an absolute normalised path.
  ZQOpaquePosition position(CXSourceLocation L);
  /// The position of the last character of an extent.
  ZQOpaquePosition lastCharacter(CXSourceRange R);
  /// Byte offset of a location in its file.
  static unsigned offsetOf(CXSourceLocation L);
  /// The text an extent covers, as written: an extent that ends inside a
  /// macro's body ends with the whole invocation.
  std::string_view text(CXSourceRange R);
  /// Whether the extent is written in the file as it is, neither end lying
  /// inside the expansion of a macro (its text then spells exactly it).
  static bool isWritten(CXSourceRange R);
  /// The whole text of the file of a location.
  std::string_view fileText(CXFile F);
  /// The path of a file, absolute and normalised.
  const FilePathRef &pathOf(CXFile F);

  /// The parts of a `for` statement: libclang leaves out the absent ones,
  /// the semicolons of the header tell the others apart.
  ForParts forParts(CXCursor For);

  /// The variable a declaration cursor declares, made once per declaration.
  VarRef variable(CXCursor Decl);
  /// The top-level declarations of the unit, its headers' included.
  const std::vector<CXCursor> &topLevel();
  /// The function definitions of the file at MainPath with their bodies,
  /// in source order. Listed once: every detector starts from them, and
  /// walking the top level of a unit visits every declaration of its
  /// headers.
  const std::vector<std::pair<CXCursor, CXCursor>> &definitionsIn(const std::string &MainPath);

  /// The model of Unit's function declared at At (the last of several), or
  /// null. The functions are indexed once, not searched per question.
  const ZQOpaqueFunction *functionModelAt(const TranslationUnit &Unit,
                                          const ZQOpaquePosition &At);

private:
  std::shared_ptr<const TypeInfo> typeOf(CXType T);
  /// The extents of a constant array that a function-like macro declares.
  std::vector<std::string> macroDeclaredExtents(CXCursor Decl, const VarInfo &V);
  /// The function-like macros of the main file and the project's headers,
  /// read on the first question.
  const FunctionMacros &functionMacros();

  CXTranslationUnit TU;
  std::string WorkingDir;
  Language Lang;
  std::map<CXFile, FilePathRef> Paths; // shared by the file's positions
  std::map<std::pair<CXFile, unsigned>, VarRef> Variables;
  std::optional<std::vector<CXCursor>> TopLevel;
  std::optional<FunctionMacros> Macros;
  std::optional<std::vector<std::pair<CXCursor, CXCursor>>> Definitions;
  const TranslationUnit *IndexedUnit = nullptr;
  size_t IndexedFunctions = 0;
  std::map<std::pair<zq::FilePathRef, uint64_t>, const ZQOpaqueFunction *>
      FunctionsByPosition;
};

} // namespace zq

#endif
