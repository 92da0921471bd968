// Replaces the textual relational operators by their symbols: ".lt." by
// "<", ".ne." by "/=" and so on. The logical operators have no symbols.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

struct OperatorSymbol {
  StringLiteral NodeType;
  StringLiteral Symbol;
};

// The node types are the grammar's tokens, named by their patterns.
constexpr OperatorSymbol Symbols[] = {
    {"\\.lt\\.", "<"},  {"\\.gt\\.", ">"},  {"\\.le\\.", "<="},
    {"\\.ge\\.", ">="}, {"\\.eq\\.", "=="}, {"\\.ne\\.", "/="},
};

class TextualToSymbolicOperatorsVisitor final : public RuleVisitor {
public:
  TextualToSymbolicOperatorsVisitor()
      : RuleVisitor(RuleKind::TextualToSymbolicOperators) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    NodeTypeList Types;
    for (const OperatorSymbol &S : Symbols)
      Types.push_back(S.NodeType);
    return Types;
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (Context.editor.getStyle().RelationalOperators !=
        RelationalOperatorStyle::UseSymbols)
      return;
    StringRef Type = getNodeType(Node);
    for (const OperatorSymbol &S : Symbols) {
      if (S.NodeType != Type)
        continue;
      auto [Begin, End] = getNodeByteRange(Node);
      EditTransaction(Context.editor, EditKind::TextualOperator,
                      Context.editor.getPosition(Begin))
          .replace(Begin, End, S.Symbol);
      return;
    }
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createTextualToSymbolicOperatorsVisitor() {
  return std::make_unique<TextualToSymbolicOperatorsVisitor>();
}

} // namespace talvo::format
