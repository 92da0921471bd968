// Writes the END of an end statement joined to the word after it ("enddo")
// or apart from it ("end do"), per construct.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"
#include "format/rules/EndConstruct.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {
namespace {

class EndStatementSeparatorVisitor final : public RuleVisitor {
public:
  EndStatementSeparatorVisitor()
      : RuleVisitor(RuleKind::EndStatementSeparator) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    ArrayRef<StringLiteral> Types = getEndStatementTypes();
    return NodeTypeList(Types.begin(), Types.end());
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  /// End statements that `EndOnly` cuts down to END: a blank put between
  /// END and the word that goes would be left behind.
  static bool losesStructureKeyword(TSNode Node, const StyleConfig &Style) {
    static constexpr StringLiteral Types[] = {
        "end_module_statement",     "end_program_statement",
        "end_function_statement",   "end_submodule_statement",
        "end_subroutine_statement", "end_block_data_statement",
        "end_module_procedure_statement"};
    return Style.EndStatementFormat == EndFormatStyle::EndOnly &&
           llvm::is_contained(Types, getNodeType(Node));
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    std::optional<unsigned> Construct = getEndConstruct(getNodeType(Node));
    if (!Construct)
      return;
    EndSeparationStyle Wanted =
        Context.editor.getStyle().EndStatementSeparation[*Construct];
    if (Wanted == EndSeparationStyle::Preserve ||
        losesStructureKeyword(Node, Context.editor.getStyle()))
      return;
    auto [Start, End] = getNodeByteRange(Node);
    StringRef Text = Context.editor.getText();
    Text = Text.slice(Start, End);
    size_t E = Text.find_insensitive("end");
    if (E == StringRef::npos)
      return;
    size_t After = E + 3;
    // A bare END (or "END;") has no word to join or separate.
    if (Text.drop_front(After).trim(" \t\n\v\f\r;").empty())
      return;
    size_t Word = Text.find_first_not_of(" \t", After);
    // Only a word on the same line is joined or separated: a continuation,
    // a comment or a semicolon after END is left alone.
    if (Word == StringRef::npos || !isAlpha(Text[Word]))
      return;
    // Blanks of any kind separate; the whitespace rule makes them one.
    bool Separated = Word > After;
    if (Wanted == EndSeparationStyle::Separated && !Separated) {
      EditTransaction(Context.editor, EditKind::EndStatementSeparation,
                      Context.editor.getPosition(Start))
          .insertSpaces(Start + Word, 1);
    } else if (Wanted == EndSeparationStyle::Joined && Separated) {
      EditTransaction(Context.editor, EditKind::EndStatementSeparation,
                      Context.editor.getPosition(Start))
          .remove(Start + After, Start + Word);
    }
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createEndStatementSeparatorVisitor() {
  return std::make_unique<EndStatementSeparatorVisitor>();
}

} // namespace talvo::format
