// Aligns fixed-form statement labels inside the label field, to the right
// (ending in column 5) or to the left (starting in column 1). What is added
// on one side of the label is taken from the other, so the statement keeps
// its columns.
#include "format/rules/Rules.h"

#include "format/EditTransaction.h"
#include "format/NodeSearch.h"
#include "format/RuleContext.h"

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

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (!ts_node_is_named(Node) || !Context.isLabelInLabelField(Node))
      return;
    TSPoint Start = ts_node_start_point(Node), End = ts_node_end_point(Node);
    if (Start.row != End.row || End.column - Start.column > 5)
      return;
    Editor &TheEditor = Context.editor;
    StringRef Text = TheEditor.getText();
    auto [Begin, Finish] = getNodeByteRange(Node);
    EditTransaction Transaction(TheEditor, EditKind::FixedFormLabelMisaligned,
                                TheEditor.getPosition(Begin));
    bool Moved = false;
    switch (TheEditor.getStyle().FixedFormLabelAlignment) {
    case LabelAlignmentStyle::Preserve:
      break;
    case LabelAlignmentStyle::Right: {
      uint64_t Shift = End.column < 5 ? 5 - End.column : 0;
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
      uint64_t Shift = std::min<uint64_t>(Start.column, Begin);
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
