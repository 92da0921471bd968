// Writes "::" between the type and the first entity of a variable
// declaration that lacks it: "integer x, y" becomes "integer :: x, y".
#include "format/rules/Rules.h"

#include "format/EditTransaction.h"
#include "format/NodeSearch.h"
#include "format/RuleContext.h"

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

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"variable_declaration"};
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    std::optional<TSNode> First, TypeEnd;
    for (uint32_t I = 0, N = ts_node_child_count(Node); I < N; ++I) {
      TSNode Child = ts_node_child(Node, I);
      StringRef Type = getNodeType(Child);
      if (Type == "::")
        return;
      // An old-style initialiser ("integer x /1/") does not allow "::".
      if (Type == "data_declarator")
        return;
      if (!First && isDeclaratorType(Type))
        First = Child;
      if (!First && Type != "&" && Type != "comment" && Type != "whitespace")
        TypeEnd = Child;
    }
    if (!First)
      return;
    uint64_t Start = getNodeByteRange(*First).first;
    EditTransaction Transaction(Context.editor, EditKind::MissingDoubleColon,
                                Context.editor.getPosition(Start));
    // An entity that starts a continuation line would get "::" before the
    // indentation of that line: it goes after the type instead.
    if (TypeEnd &&
        ts_node_end_point(*TypeEnd).row < ts_node_start_point(*First).row) {
      uint64_t End = getNodeByteRange(*TypeEnd).second;
      Transaction.insertSpaces(End, 1).insert(End, "::");
      return;
    }
    Transaction.insert(Start, "::").insertSpaces(Start, 1);
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createDoubleColonVariableSeparatorVisitor() {
  return std::make_unique<DoubleColonVariableSeparatorVisitor>();
}

} // namespace talvo::format
