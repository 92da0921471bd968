// Writes "::" between the type and the first entity of a variable
// declaration that lacks it: "integer x, y" becomes "integer :: x, y".
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/text/InlineBlanks.h"
#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

bool isDeclaratorType(StringRef Type) {
  return Type == "identifier" || Type == "init_declarator" ||
         Type == "data_declarator" || Type == "sized_declarator" ||
         Type == "coarray_declarator" || Type == "pointer_init_declarator";
}

class DoubleColonVariableSeparatorVisitor final : public RuleVisitor {
public:
  DoubleColonVariableSeparatorVisitor()
      : RuleVisitor(RuleKind::DoubleColonVariableSeparator) {}

  /// Called on the entities rather than on the declaration: by then the
  /// indentation rule has met the type that starts the line, and the line
  /// wrapper, where "::" passes the limit, sees the line's new indentation.
  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"identifier",         "init_declarator",
            "data_declarator",    "sized_declarator",
            "coarray_declarator", "pointer_init_declarator"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void begin(RuleContext &) override { Done.reset(); }

  void enter(const TSNode &Entity, RuleContext &Context) override {
    if (Context.ancestorTypes.empty() ||
        Context.ancestorTypes.back() != "variable_declaration")
      return;
    TSNode Node = Context.ancestors.back();
    // Only the first entity of a declaration decides.
    uint64_t DeclarationStart = ts_node_start_byte(Node);
    if (Done && *Done == DeclarationStart)
      return;
    Done = DeclarationStart;
    std::optional<TSNode> First, TypeEnd;
    bool Refused = false;
    forEachChild(Node, [&](TSNode Child) {
      StringRef Type = getNodeType(Child);
      // An old-style initialiser ("integer x /1/") does not allow "::".
      if (Type == "::" || Type == "data_declarator") {
        Refused = true;
        return false;
      }
      if (!First && isDeclaratorType(Type)) {
        // Nor does the comma of "character*8, a": a "::" after it makes
        // an attribute list without attributes.
        if (TypeEnd && getNodeType(*TypeEnd) == ",") {
          Refused = true;
          return false;
        }
        First = Child;
      }
      if (!First && Type != "&" && Type != "comment" && Type != "whitespace")
        TypeEnd = Child;
      return true;
    });
    if (Refused || !First || !ts_node_eq(*First, Entity))
      return;
    uint64_t Start = getNodeByteRange(*First).first;
    // The "::" gets the blanks the operator spacing asks for, as the next
    // run would give it: those before it replace the blanks that part the
    // type from the entity on its line (none when the two are written
    // together). A side the spacing leaves alone keeps its blanks, and "::"
    // is followed by one.
    const StyleConfig &Style = Context.editor.getStyle();
    OperatorSpacing Spacing =
        makeOperatorSpacing(Style.SpacesAroundOperators[static_cast<unsigned>(
            OperatorClass::DoubleColon)]);
    StringRef Text = Context.editor.getText();
    uint64_t BlankBegin = Start;
    while (BlankBegin > 0 && isInlineBlank(Text[BlankBegin - 1]))
      --BlankBegin;
    EditTransaction Transaction(Context.editor, EditKind::MissingDoubleColon,
                                Context.editor.getPosition(Start));
    // An entity that starts a continuation line would get "::" before the
    // indentation of that line: it goes after the type instead.
    if (TypeEnd &&
        ts_node_end_point(*TypeEnd).row < ts_node_start_point(*First).row) {
      uint64_t End = getNodeByteRange(*TypeEnd).second;
      // A comment written against the type ("INTEGER!names follow") gets
      // the blanks the spacing asks for after "::" now, not on the next run.
      StringRef After;
      if (End < Text.size() && !isInlineBlank(Text[End]) &&
          Text[End] != '\n' && Text[End] != '\r')
        After = Spacing.after.value_or("");
      Transaction.insert(End,
                         (Spacing.before.value_or(" ") + "::" + After).str());
      return;
    }
    // The blanks stay edits of their own, so that a break the wrapper makes
    // there falls after the "::". Only blanks right after the type count:
    // after a continuation mark they are the continued line's indentation.
    if (Spacing.before && TypeEnd &&
        ts_node_end_byte(*TypeEnd) == BlankBegin) {
      StringRef Have = Text.slice(BlankBegin, Start);
      if (Have.empty())
        Transaction.insertSpaces(Start, Spacing.before->size());
      else if (Have != *Spacing.before)
        Transaction.replace(BlankBegin, Start, *Spacing.before);
    }
    Transaction.insert(Start, "::");
    if (unsigned After = Spacing.after.value_or(" ").size())
      Transaction.insertSpaces(Start, After);
  }

private:
  /// The start of the last declaration met.
  std::optional<uint64_t> Done;
};

} // namespace

std::unique_ptr<RuleVisitor> createDoubleColonVariableSeparatorVisitor() {
  return std::make_unique<DoubleColonVariableSeparatorVisitor>();
}

} // namespace talvo::format
