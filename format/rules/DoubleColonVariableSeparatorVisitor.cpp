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
    std::optional<TSNode> First;
    bool Refused = false;
    forEachChild(Node, [&](TSNode Child) {
      StringRef Type = getNodeType(Child);
      // An old-style initialiser ("integer x /1/") does not allow "::".
      if (Type == "::" || Type == "data_declarator") {
        Refused = true;
        return false;
      }
      if (!First && isDeclaratorType(Type))
        First = Child;
      return true;
    });
    if (Refused || !First)
      return;
    uint64_t Start = getNodeByteRange(*First).first;
    EditTransaction Transaction(Context.editor, EditKind::MissingDoubleColon,
                                Context.editor.getPosition(Start));
    Transaction.insert(Start, "::").insertSpaces(Start, 1);
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createDoubleColonVariableSeparatorVisitor() {
  return std::make_unique<DoubleColonVariableSeparatorVisitor>();
}

} // namespace talvo::format
