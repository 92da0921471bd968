// Moves the continuation "&" that ends a line to a fixed column: in free
// form to `ColumnLimit`, in fixed form (only one past the limit) to the
// first column after the statement field. Blanks are inserted before an
// "&" that stands too far left, and only blanks are removed before one that
// stands too far right.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

class AmpersandAlignmentVisitor final : public RuleVisitor {
public:
  AmpersandAlignmentVisitor() : RuleVisitor(RuleKind::AmpersandAlignment) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"&"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void enter(const TSNode &Node, RuleContext &Context) override {
    Editor &TheEditor = Context.editor;
    const StyleConfig &Style = TheEditor.getStyle();
    auto [Begin, End] = getNodeByteRange(Node);
    if (Begin == End)
      return;
    bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
    if (Fixed) {
      if (TheEditor.getPosition(Begin).column <= Style.ColumnLimit)
        return;
    } else {
      // Only an "&" that ends a line with code before it.
      std::optional<TSNode> Prev = findPrevNonWhitespaceLeaf(Node);
      if (!Prev)
        return;
      std::optional<uint32_t> PrevLine =
          getEditedLine(TheEditor, ts_node_end_byte(*Prev));
      std::optional<uint32_t> Line = getEditedLine(TheEditor, Begin);
      if (!PrevLine || !Line || *PrevLine != *Line)
        return;
    }
    if (isOffsetDeleted(TheEditor, Begin))
      return;
    std::optional<uint32_t> Column = getEditedColumn(TheEditor, Begin);
    if (!Column)
      return;
    uint64_t Target = std::max<uint64_t>(
        uint64_t(Style.ColumnLimit) + (Fixed ? 1 : 0), 1);
    if (*Column == Target)
      return;
    if (*Column < Target) {
      EditTransaction(TheEditor, EditKind::MisalignedAmpersand,
                      TheEditor.getPosition(Begin))
          .insertSpaces(Begin, Target - *Column);
      return;
    }
    uint64_t Excess = *Column - Target;
    std::optional<TSNode> Sibling = findPrevNonWhitespaceSibling(Node);
    if (!Sibling)
      return;
    uint64_t SiblingEnd = ts_node_end_byte(*Sibling);
    std::optional<uint32_t> SiblingLine = getEditedLine(TheEditor, SiblingEnd);
    std::optional<uint32_t> SiblingColumn =
        getEditedColumn(TheEditor, SiblingEnd);
    if (!SiblingLine || !SiblingColumn || *SiblingColumn > *Column ||
        *Column - *SiblingColumn < Excess || Excess > Begin)
      return;
    // Only unedited blanks of the source go.
    StringRef Gap = TheEditor.getText().slice(Begin - Excess, Begin);
    if (Gap.find_first_not_of(" \t") != StringRef::npos ||
        TheEditor.isRangeEdited(Begin - Excess, Begin))
      return;
    EditTransaction(TheEditor, EditKind::MisalignedAmpersand,
                    TheEditor.getPosition(Begin))
        .remove(Begin - Excess, Begin);
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createAmpersandAlignmentVisitor() {
  return std::make_unique<AmpersandAlignmentVisitor>();
}

} // namespace talvo::format
