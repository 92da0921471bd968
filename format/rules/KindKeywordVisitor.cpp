// Adds or removes the optional "kind=" of an intrinsic type's kind
// selector: "real(8)" and "real(kind=8)". In a character type the kind is
// the second argument after the length, and its keyword is never removed.
#include "format/rules/Rules.h"

#include "format/rules/CasingTransforms.h"
#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {
namespace {

/// The node types of an argument that can be a kind, sorted.
bool isExpressionType(StringRef Type) {
  static constexpr StringLiteral Types[] = {"array_literal",
                                            "boolean_literal",
                                            "call_expression",
                                            "coarray_expression",
                                            "complex_literal",
                                            "concatenation_expression",
                                            "derived_type_member_expression",
                                            "identifier",
                                            "implied_do_loop_expression",
                                            "logical_expression",
                                            "math_expression",
                                            "null_literal",
                                            "number_literal",
                                            "prefixed_string_literal",
                                            "relational_expression",
                                            "string_literal",
                                            "unary_expression"};
  return std::binary_search(std::begin(Types), std::end(Types), Type,
                            [](StringRef A, StringRef B) { return A < B; });
}

std::optional<TSNode> getField(TSNode Node, StringRef Field) {
  TSNode Child = ts_node_child_by_field_name(Node, Field.data(), Field.size());
  if (ts_node_is_null(Child))
    return std::nullopt;
  return Child;
}

/// The argument of a kind selector in parentheses that takes the keyword:
/// the first expression, or in a character type the expression after the
/// length. None when the selector has no such argument.
std::optional<TSNode> findKindArgument(TSNode Selector, bool CharacterType) {
  bool Open = false, Close = false, Comma = false;
  std::optional<TSNode> Length, Kind;
  forEachChild(Selector, [&](TSNode Child) {
    StringRef Type = getNodeType(Child);
    if (Type == "(")
      Open = true;
    else if (Type == ")")
      Close = true;
    else if (Type == ",")
      Comma = true;
    else if (isExpressionType(Type) && ts_node_is_named(Child)) {
      if (!CharacterType) {
        if (!Kind)
          Kind = Child;
      } else if (Open && !Length) {
        Length = Child;
      } else if (Length && !Kind) {
        Kind = Child;
      }
    }
    return true;
  });
  if (!Open || !Close || (CharacterType && (!Length || !Comma)))
    return std::nullopt;
  return Kind;
}

class KindKeywordVisitor final : public RuleVisitor {
public:
  KindKeywordVisitor() : RuleVisitor(RuleKind::KindKeyword) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"keyword_argument", "kind", "intrinsic_type", "derived_type"};
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (!ts_node_is_named(Node))
      return;
    StringRef Type = getNodeType(Node);
    if (Type == "intrinsic_type") {
      InsideCharacterType = false;
      forEachChild(Node, [&](TSNode Child) {
        if (getNodeType(Child).equals_insensitive("character"))
          InsideCharacterType = true;
        return true;
      });
      return;
    }
    if (Type == "derived_type") {
      InsideCharacterType = false;
      return;
    }
    switch (Context.editor.getStyle().KindKeywordPrefix) {
    case KindPrefixStyle::Preserve:
      return;
    case KindPrefixStyle::RemoveAlways:
      if (Type == "keyword_argument")
        removeKeyword(Node, Context);
      return;
    case KindPrefixStyle::AddAlways:
      return;
    }
  }

  // The keyword goes in once the selector's own tokens are spaced, so that
  // the blank after its comma comes before "kind=".
  void leave(const TSNode &Node, RuleContext &Context) override {
    if (ts_node_is_named(Node) && getNodeType(Node) == "kind" &&
        Context.editor.getStyle().KindKeywordPrefix ==
            KindPrefixStyle::AddAlways)
      addKeyword(Node, Context);
  }

private:
  /// Whether the innermost ancestors are, from the parent outwards, of the
  /// types \p Types.
  static bool hasAncestors(const RuleContext &Context,
                           ArrayRef<StringRef> Types) {
    ArrayRef<TSNode> Ancestors = Context.ancestors;
    if (Ancestors.size() < Types.size())
      return false;
    for (size_t I = 0; I < Types.size(); ++I)
      if (getNodeType(Ancestors[Ancestors.size() - 1 - I]) != Types[I])
        return false;
    return true;
  }

  void removeKeyword(TSNode Node, RuleContext &Context) {
    // In "character(len=10, kind=1)" the keyword is needed.
    if (InsideCharacterType)
      return;
    std::optional<TSNode> Name = getField(Node, "name");
    std::optional<TSNode> Equal = getField(Node, "equal");
    if (!Name || !Equal)
      return;
    auto [NameStart, NameEnd] = getNodeByteRange(*Name);
    StringRef Text = Context.editor.getText();
    if (!Text.slice(NameStart, NameEnd).equals_insensitive("kind"))
      return;
    // Only the selector of an intrinsic type: a "kind=" argument of a call
    // or of a derived type's parameters keeps its keyword.
    if (!hasAncestors(Context, {"kind", "intrinsic_type"}))
      return;
    uint64_t Start = getNodeByteRange(Node).first;
    EditTransaction(Context.editor, EditKind::OptionalKindKeyword,
                    Context.editor.getPosition(Start))
        .remove(NameStart, getNodeByteRange(*Equal).second);
  }

  void addKeyword(TSNode Node, RuleContext &Context) {
    if (!hasAncestors(Context, {"intrinsic_type"}))
      return;
    std::optional<TSNode> Argument =
        findKindArgument(Node, InsideCharacterType);
    if (!Argument)
      return;
    const StyleConfig &Style = Context.editor.getStyle();
    std::string Keyword = applySimpleCasing("kind", Style.Casing.Keywords);
    OperatorSpacing Spacing = makeOperatorSpacing(
        Style
            .SpacesAroundOperators[unsigned(OperatorClass::KeywordAssignment)]);
    uint64_t At = getNodeByteRange(*Argument).first;
    EditTransaction Transaction(Context.editor, EditKind::MissingKindKeyword,
                                Context.editor.getPosition(At));
    Transaction.insert(At, Keyword);
    if (Spacing.before && !Spacing.before->empty())
      Transaction.insert(At, *Spacing.before);
    Transaction.insert(At, "=");
    if (Spacing.after && !Spacing.after->empty())
      Transaction.insert(At, *Spacing.after);
    // The column limit rule measured a name or number before the keyword
    // went in front of it: where it no longer fits, it moves to the next
    // line now, as it would on the next run. So do the tokens of the
    // selector after the kind (its ")"), whatever the kind.
    auto [ArgumentBegin, ArgumentEnd] = getNodeByteRange(*Argument);
    StringRef Text = Context.editor.getText();
    if (ts_node_child_count(*Argument) == 0)
      Transaction.insertIfUnedited(ArgumentBegin,
                                   Text.slice(ArgumentBegin, ArgumentEnd),
                                   PieceKind::Code, /*EndsStatement=*/false);
    forEachChild(Node, [&](TSNode Child) {
      auto [Begin, End] = getNodeByteRange(Child);
      if (Begin >= ArgumentEnd && Begin != End &&
          ts_node_child_count(Child) == 0 && getNodeType(Child) != "whitespace")
        Transaction.insertIfUnedited(Begin, Text.slice(Begin, End),
                                     PieceKind::Code,
                                     isFollowedByLineEnd(Text, End));
      return true;
    });
  }

  /// Only blanks stand between \p Offset and the end of its line.
  static bool isFollowedByLineEnd(StringRef Text, uint64_t Offset) {
    while (Offset < Text.size() && (Text[Offset] == ' ' || Text[Offset] == '\t'))
      ++Offset;
    return Offset < Text.size() && (Text[Offset] == '\n' || Text[Offset] == '\r');
  }

  bool InsideCharacterType = false;
};

} // namespace

std::unique_ptr<RuleVisitor> createKindKeywordVisitor() {
  return std::make_unique<KindKeywordVisitor>();
}

} // namespace talvo::format
