// What a rule sees of the file it formats, and the rule runner.
#ifndef TALVO_FORMAT_RULECONTEXT_H
#define TALVO_FORMAT_RULECONTEXT_H

#include "format/edits/Editor.h"
#include "format/rule-runner/RuleVisitor.h"
#include "format/tree/SyntaxTreeWalk.h"

#include "llvm/ADT/StringMap.h"

#include <optional>

namespace talvo::format {

class RuleContext {
public:
  explicit RuleContext(Editor &TheEditor);

  /// The newline that `EndOfLineNormalization` asks for; none: keep.
  std::optional<llvm::StringRef> getNormalizedNewline() const;

  /// The indentation of the line holding \p Offset: the width in blanks and
  /// the offset it is measured from (the line start, or in fixed form the
  /// end of the label field of a labelled line).
  std::pair<uint64_t, uint64_t> computeIndentation(uint64_t Offset,
                                                   bool Continuation) const;
  /// The smallest node at \p Offset, as ts_node_descendant_for_byte_range
  /// finds it from the root.
  TSNode findNodeAt(uint64_t Offset) const;
  /// The rules subscribed to the asked-for leaves are called for the
  /// leaves from now on, until every rule that asked stops asking.
  void askForLeaves() { ++LeafAsks; }
  void stopAskingForLeaves() { --LeafAsks; }
  bool areLeavesAsked() const { return LeafAsks != 0; }

  /// A fixed-form statement label that ends within the label field with
  /// only blanks after it up to column 6.
  bool isLabelInLabelField(TSNode Node) const;

  Editor &editor;
  /// The file's newline sequence: the first carriage return decides.
  llvm::StringRef newline;
  /// The nodes entered and not yet left, root first, without the current
  /// node.
  llvm::SmallVector<TSNode, 1> ancestors;
  /// The types of `ancestors`, in the same order.
  llvm::SmallVector<llvm::StringRef, 1> ancestorTypes;
  /// The type of the node the rules are called for, on entering and on
  /// leaving it.
  llvm::StringRef nodeType;
  /// Its public grammar symbol: a rule that asks about a few types tests
  /// the symbol (see SymbolSet) rather than comparing names.
  TSSymbol nodeSymbol = 0;
  /// Lower-cased word to its first spelling (identifier casing).
  llvm::StringMap<std::string> firstSpellings;

private:
  unsigned LeafAsks = 0;
  /// Where findNodeAt left the children of the node it searched from.
  mutable TalvoDescentMemo DescentMemo = {};
};

/// The indentation width of a line at nesting \p Depth: the indentation and
/// continuation sizes, the statement column offset when \p WithBase, and the
/// indentation limit.
uint64_t computeIndentationWidth(const StyleConfig &Style, uint64_t Depth,
                                 bool Continuation, bool WithBase);
/// \p Width, or less where it passes the indentation limit: the last step
/// within it.
uint64_t limitIndentationWidth(const StyleConfig &Style, uint64_t Width);

/// Runs the rules over the editor's tree. A file with syntax errors is
/// reported and left alone unless \p OnError is Force.
void runRuleVisitors(Editor &TheEditor, llvm::ArrayRef<RuleVisitor *> Rules,
                     std::optional<OnErrorMode> OnError);

} // namespace talvo::format

#endif
