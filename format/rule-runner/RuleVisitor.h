// The interface of a formatting rule. A rule names the node types it wants
// to see; the runner walks the tree once and calls it on entering and
// leaving each such node. Rules change nothing themselves: they open edit
// transactions on the editor of the rule context.
#ifndef TALVO_FORMAT_RULEVISITOR_H
#define TALVO_FORMAT_RULEVISITOR_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace talvo::format {

struct StyleConfig;
class RuleContext;

/// Pseudo node types a rule may subscribe to.
inline constexpr llvm::StringLiteral EverythingNodeType = "@EVERYTHING@";
inline constexpr llvm::StringLiteral LeafNodesNodeType = "@LEAF_NODES@";
/// Leaves while some rule asks for them (RuleContext::askForLeaves): a
/// rule that wants the tokens of a few constructs is not called for every
/// other one. It is called for leaves whenever any rule asks.
inline constexpr llvm::StringLiteral AskedLeafNodesNodeType =
    "@ASKED_LEAF_NODES@";

/// One value per rule class, in the alphabetical order of the class names.
enum class RuleKind : uint8_t {
  Alignment = 0,
  AmpersandAlignment = 1,
  CasingIdentifiers = 2,
  CasingKeyword = 3,
  ColumnLimit = 4,
  DoubleColonVariableSeparator = 6,
  EndStatementFormat = 7,
  EndStatementSeparator = 8,
  Indentation = 9,
  KindKeyword = 10,
  OperatorSpacing = 11,
  RemoveExtraWhitespace = 13,
  Semicolon = 14,
  StatementLabelAlignment = 15,
  TextualToSymbolicOperators = 16,
};

using NodeTypeList = llvm::SmallVector<llvm::StringRef, 3>;

class RuleVisitor {
public:
  explicit RuleVisitor(RuleKind Kind) : kind(Kind) {}
  virtual ~RuleVisitor();

  /// The node types (or pseudo types) this rule is called for.
  virtual NodeTypeList getNodeTypes(const StyleConfig &Style) const {
    return {};
  }
  /// Of the nodes it is called for, whether the rule acts on entering, and
  /// on leaving, those of type \p Type: the runner passes it over on the
  /// others, which saves a call on nearly every node of a file. Asked once
  /// per type. A rule that skips descendants leaves every node it enters.
  virtual bool entersNodesOf(llvm::StringRef Type) const { return true; }
  virtual bool leavesNodesOf(llvm::StringRef Type) const { return true; }
  /// Once per file, before and after the walk.
  virtual void begin(RuleContext &Context) {}
  virtual void end(RuleContext &Context) {}
  /// A subscribed node is entered; its descendants follow unless the rule
  /// calls skipDescendants().
  virtual void enter(const TSNode &Node, RuleContext &Context) = 0;
  virtual void leave(const TSNode &Node, RuleContext &Context) {}

  /// Inside enter: do not call this rule for the subscribed nodes below the
  /// current one; its leave is still called for the node itself.
  void skipDescendants() { skipping = true; }

  const RuleKind kind;
  /// While `skipping`, the depth of the node whose descendants are skipped
  /// (the runner sets it).
  uint32_t skipDepth = 0;
  bool skipping = false;
};

using RuleList = std::vector<std::unique_ptr<RuleVisitor>>;

/// The rules that \p Style switches on, in the order the runner calls them.
RuleList createRuleVisitors(const StyleConfig &Style);

} // namespace talvo::format

#endif
