// Aligns fixed-form statement labels inside the label field, to the right
// (ending in column 5) or to the left (starting in column 1). What is added
// on one side of the label is taken from the other, so the statement keeps
// its columns.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

class StatementLabelAlignmentVisitor final : public RuleVisitor {
public:
  StatementLabelAlignmentVisitor()
      : RuleVisitor(RuleKind::StatementLabelAlignment) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"statement_label"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (!ts_node_is_named(Node) || !Context.isLabelInLabelField(Node))
      return;
    Editor &TheEditor = Context.editor;
    StringRef Text = TheEditor.getText();
    auto [Begin, Finish] = getNodeByteRange(Node);
    // Lines as the editor counts them, a lone "\r" ending one too.
    TextPosition Start = TheEditor.getPosition(Begin);
    TextPosition End = TheEditor.getPosition(Finish);
    if (Start.line != End.line || End.column - Start.column > 5)
      return;
    EditTransaction Transaction(TheEditor, EditKind::FixedFormLabelMisaligned,
                                TheEditor.getPosition(Begin));
    bool Moved = false;
    switch (TheEditor.getStyle().FixedFormLabelAlignment) {
    case LabelAlignmentStyle::Preserve:
      break;
    case LabelAlignmentStyle::Right: {
      uint64_t Shift = End.column < 6 ? 6 - End.column : 0;
      // The blanks taken after the label must not hold a line end.
      StringRef After = Text.substr(Finish, Shift);
      if (Shift == 0 || After.size() != Shift ||
          After.find_first_not_of(" \t") != StringRef::npos)
        break;
      Transaction.insertSpaces(Begin, Shift);
      Transaction.remove(Finish, Finish + Shift);
      Moved = true;
      break;
    }
    case LabelAlignmentStyle::Left: {
      uint64_t Shift = std::min<uint64_t>(Start.column - 1, Begin);
      if (Shift == 0)
        break;
      Transaction.insertSpaces(Finish, Shift);
      Transaction.remove(Begin - Shift, Begin);
      Moved = true;
      break;
    }
    }
    if (!Moved)
      Transaction.cancel();
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createStatementLabelAlignmentVisitor() {
  return std::make_unique<StatementLabelAlignmentVisitor>();
}

} // namespace talvo::format
