// The Fortran modernisation AutoFixes: `implicit none` with the
// declarations implicit typing gave, argument intents, `use ..., only:`
// lists, and explicit `save` or split initialisation of initialised locals.
// Each fix is worked out while the syntax tree is at hand, as edits of the
// original file, and travels with its check to the code generator.
#ifndef ZQ_CODEGEN_FORTRANMODERNISATION_H
#define ZQ_CODEGEN_FORTRANMODERNISATION_H

#include "checks/FortranUnits.h"
#include "codegen/ConditionalNames.h"
#include "codegen/DirectiveGenerator.h"
#include "model/Check.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zq {

/// Writes the fixes of one source; reads the original file once.
class FortranFixWriter {
public:
  explicit FortranFixWriter(const FortranReader &R) : R(R) {}

  /// `implicit none` in U, with declarations for the names implicit typing
  /// gave a type, in U and in the units it hosts.
  ZQOpaqueCheckFix implicitNone(const FortranUnit &U, const ZQOpaquePosition &Insertion) const;
  /// Intent statements for the dummies of U that have none; PassedOn are
  /// left without, as only the procedures they are passed to may change
  /// them, and Expressions too, as a call passes them an expression that
  /// an intent letting U change them would reject.
  ZQOpaqueCheckFix argumentIntents(const FortranUnit &U,
                                   const std::vector<ZQOpaqueCheckFixName> &Names,
                                   const std::vector<std::string> &PassedOn,
                                   const std::vector<std::string> &Expressions = {}) const;
  /// The intent fix of U, refused for Why: an interface U does not declare
  /// fixes the intents of its dummies.
  ZQOpaqueCheckFix refusedIntents(const FortranUnit &U, std::string Why) const;
  /// `use m, only: ...` for the use statement Use of U, with the public
  /// names of the module (null when the project does not define it).
  ZQOpaqueCheckFix useOnly(const FortranUnit &U, SyntaxNode Use,
                           const ModuleExports *Exports) const;
  /// The names of U, its hosted units included, that a module makes public.
  std::vector<std::string> usedModuleNames(const FortranUnit &U, SyntaxNode Use,
                                           const ModuleExports &Exports) const;
  /// `, save` for an initialised local. Statement holds the declarators of
  /// its statement in source order; with OwnStatement, D moves to a
  /// statement of its own that has the attribute, after that one.
  ZQOpaqueCheckFix explicitSave(const FortranDeclarator &D,
                                const std::vector<const FortranDeclarator *> &Statement,
                                bool OwnStatement) const;
  /// The initialisation of a local moved to the first executable statement.
  ZQOpaqueCheckFix splitInitialization(const FortranUnit &U, const FortranDeclarator &D) const;
  /// That fix, refused for the reason Why.
  ZQOpaqueCheckFix refusedSplit(const FortranDeclarator &D, std::string Why) const;
  /// The names the lines of U's preprocessor conditionals use, in every
  /// branch (those the command's macros leave out included).
  ConditionalNames conditionalNames(const FortranUnit &U) const;

  /// The original text of the source's file, or null when unreadable.
  const std::string *original() const;

private:
  /// A fix of Kind for the file Where lies in; refused when the file
  /// cannot be read.
  ZQOpaqueCheckFix start(int Kind, SyntaxNode Where) const;
  /// The fix with its edits laid out for the source form.
  ZQOpaqueCheckFix finish(ZQOpaqueCheckFix Fix) const;

  const FortranReader &R;
  mutable std::optional<std::optional<std::string>> Cached;
};

/// Offers a fix with a check: its kind becomes one the check's AutoFix
/// can be asked for, and its file one the check can fix when it has edits.
void offerFix(ZQOpaqueCheck &C, ZQOpaqueCheckFix Fix);

/// The configuration of a check's modernisation fix of Kind (0: the first
/// it offers); null when it offers none of that kind.
std::unique_ptr<ZQOpaqueCodeGenConfig> makeFixConfig(const ZQOpaqueCheck &C, int Kind);

/// The generator of a modernisation fix: its edits, what they do, or why
/// there are none.
std::unique_ptr<ZQOpaqueCodeGenerator> generateFix(const ZQOpaqueCodeGenConfig &Config);

} // namespace zq

#endif
