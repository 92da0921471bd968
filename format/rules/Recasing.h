// The re-casing step shared by the casing rules, and the names that must
// keep their spelling because the preprocessor, which tells letter cases
// apart, gives them a meaning.
#ifndef TALVO_FORMAT_RULES_RECASING_H
#define TALVO_FORMAT_RULES_RECASING_H

#include "format/edits/EditRecords.h"
#include "format/style/StyleConfig.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringSet.h"

#include <tree_sitter/api.h>

namespace talvo::format {

class RuleContext;

/// The macros of one file: the names given by "#define" lines (object-like
/// and function-like), the style's `MacroIdentifiers`, and which of them
/// take arguments.
class MacroNames {
public:
  MacroNames(llvm::StringRef Text, llvm::ArrayRef<std::string> Configured);

  /// A word spelled \p Word, or re-cased to \p Recased, would mean
  /// something else to the preprocessor: either holds a macro name between
  /// its dots or blanks (".FALSE.", "END DO"), or the word is reserved to
  /// the preprocessor (it begins with an underscore).
  bool isProtected(llvm::StringRef Word, llvm::StringRef Recased) const;
  bool isFunctionLike(llvm::StringRef Word) const {
    return FunctionLike.contains(Word);
  }

private:
  /// Takes in the macro a "#" line defines; \p Directive follows the "#".
  void addDefinition(llvm::StringRef Directive);

  llvm::StringSet<> Names;
  llvm::StringSet<> FunctionLike;
};

/// Whether the current node lies in a preprocessor directive or among the
/// arguments of a call of a function-like macro (which may turn them into
/// strings or paste them into other names).
bool isInPreprocessorText(const RuleContext &Context, const MacroNames &Macros);

/// Re-cases the node's text under \p Casing as one finding of \p Kind; a
/// word that begins with END is re-cased as END and the rest ("EndDo",
/// "End Do"). Identifiers (\p Kind IdentifierCasing) follow the first
/// spelling of the file under FirstOccurrence. Nothing is reported when the
/// text already has that case or the change would touch a macro.
void recaseNode(TSNode Node, CasingStyle Casing, EditKind Kind,
                RuleContext &Context, const MacroNames &Macros);

/// recaseNode would find nothing to change in the keyword \p Node
/// (EditKind KeywordCasing) under \p Casing: a word cased as asked, read
/// without copying it, as END and the rest are cased apart.
bool isKeywordCased(TSNode Node, CasingStyle Casing, const RuleContext &Context);

} // namespace talvo::format

#endif
