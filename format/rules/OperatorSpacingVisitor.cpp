// Puts the blanks that `SpacesAroundOperators` asks for before and after
// operators and punctuation. The whitespace next to a line end or a
// continuation "&" is left alone, unless another rule removes that line
// end, and a blank that another operator needs is never removed.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/text/InlineBlanks.h"
#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

bool isLineEndOrAmpersand(char C) { return C == '\n' || C == '\r' || C == '&'; }

enum class Side { Before, After };

struct Range {
  uint64_t begin = 0;
  uint64_t end = 0;
  uint64_t size() const { return end - begin; }
};

/// The transaction of one operator's blanks, begun with its issue when the
/// first edit comes: most operators are spaced as they should be.
class LazyTransaction {
public:
  LazyTransaction(Editor &TheEditor, uint64_t At)
      : TheEditor(TheEditor), At(At) {}

  EditTransaction &get() {
    if (!Transaction)
      Transaction.emplace(TheEditor, EditKind::OperatorSpacing,
                          TheEditor.getPosition(At));
    return *Transaction;
  }
  /// Withdraws what was begun, if anything.
  void cancel() {
    if (Transaction)
      Transaction->cancel();
  }

private:
  Editor &TheEditor;
  uint64_t At;
  std::optional<EditTransaction> Transaction;
};

class OperatorSpacingVisitor final : public RuleVisitor {
public:
  OperatorSpacingVisitor() : RuleVisitor(RuleKind::OperatorSpacing) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"user_defined_operator",
            "\\.not\\.",
            "-",
            "+",
            "*",
            "/",
            "**",
            "//",
            "<",
            ">",
            ">=",
            "<=",
            "==",
            "!=",
            "/=",
            "\\.lt\\.",
            "\\.gt\\.",
            "\\.le\\.",
            "\\.ge\\.",
            "\\.eq\\.",
            "\\.ne\\.",
            "\\.or\\.",
            "\\.and\\.",
            "\\.eqv\\.",
            "\\.neqv\\.",
            "=",
            "=>",
            "::",
            ",",
            "(",
            ")"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void begin(RuleContext &Context) override {
    Operators.emplace(Context.editor.getStyle());
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    std::optional<StringRef> Enclosing =
        findEnclosingNonParenthesizedType(Context.ancestorTypes);
    if (!Enclosing)
      return;
    Editor &TheEditor = Context.editor;
    OperatorSpacing Spacing = Operators->classify(
        Context.nodeType, *Enclosing, {Context.ancestors, Context.ancestorTypes});
    if (!Spacing.before && !Spacing.after)
      return;
    auto [Begin, End] = getNodeByteRange(Node);
    LazyTransaction Transaction(TheEditor, Begin);
    bool Edited = false;
    if (Spacing.before)
      Edited |= spaceBefore(Begin, *Spacing.before, Transaction, Context);
    if (Spacing.after)
      Edited |= spaceAfter(End, *Spacing.after, Transaction, Context);
    if (!Edited)
      Transaction.cancel();
  }

private:
  /// The classes of the operators met in this file's walk.
  std::optional<OperatorClassifier> Operators;

  bool spaceBefore(uint64_t Start, StringRef Wanted,
                   LazyTransaction &Transaction, RuleContext &Context) {
    StringRef Text = Context.editor.getText();
    if (Start == 0 || Start > Text.size())
      return false;
    Range Run{Start, Start};
    while (Run.begin > 0 && isInlineBlank(Text[Run.begin - 1]))
      --Run.begin;
    if (Run.begin == 0)
      return false;
    // Most operators have the blanks asked for, with no line end or "&"
    // beyond them that a removal could bring nearer.
    if (Run.size() == Wanted.size() &&
        !isLineEndOrAmpersand(Text[Run.begin - 1]))
      return false;
    std::optional<Range> Extra;
    if (!checkNeighbour(Run.begin - 1, Extra, Side::Before, Context))
      return false;
    return respace(Run, Extra, Wanted, Side::Before, Transaction, Context);
  }

  bool spaceAfter(uint64_t End, StringRef Wanted, LazyTransaction &Transaction,
                  RuleContext &Context) {
    StringRef Text = Context.editor.getText();
    Range Run{End, End};
    while (Run.end < Text.size() && isInlineBlank(Text[Run.end]))
      ++Run.end;
    if (Run.end >= Text.size())
      return false;
    if (Run.size() == Wanted.size() && !isLineEndOrAmpersand(Text[Run.end]))
      return false;
    std::optional<Range> Extra;
    if (!checkNeighbour(Run.end, Extra, Side::After, Context))
      return false;
    return respace(Run, Extra, Wanted, Side::After, Transaction, Context);
  }

  bool respace(Range Run, std::optional<Range> Extra, StringRef Wanted,
               Side S, LazyTransaction &Transaction, RuleContext &Context) {
    uint64_t Present = Run.size() + (Extra ? Extra->size() : 0);
    if (Present == Wanted.size())
      return false;
    if (!Wanted.empty()) {
      Transaction.get().replace(Run.begin, Run.end, Wanted);
      return true;
    }
    if (Extra) {
      if (!shrinkRemovableRange(*Extra, S, Context))
        return false;
      Transaction.get().remove(Extra->begin, Extra->end);
      Transaction.get().replace(Run.begin, Run.end, "");
      return true;
    }
    if (!shrinkRemovableRange(Run, S, Context))
      return false;
    Transaction.get().replace(Run.begin, Run.end, "");
    return true;
  }

  /// Whether the whitespace that reaches \p Q may be edited. Next to a line
  /// end or an "&" it may only when a pending edit removes them, and then
  /// the blanks beyond join the run.
  bool checkNeighbour(uint64_t Q, std::optional<Range> &Extra, Side S,
                      RuleContext &Context) {
    StringRef Text = Context.editor.getText();
    char C = Text[Q];
    if (C != '\n' && C != '\r' && C != '&')
      return true;
    if (Q == 0)
      return false;
    // Only bytes a removal really takes away are walked over (a removal
    // ends where the byte it keeps begins). A line end or "&" that stays
    // keeps the whitespace next to it, so the walk never reaches into the
    // next line, whose columns 1 to 6 hold the label and continuation
    // fields in fixed form.
    uint64_t R = Q;
    while (R < Text.size() && isByteRemoved(Context.editor, R)) {
      if (S == Side::Before) {
        if (R == 0)
          return true;
        --R;
      } else {
        ++R;
      }
    }
    if (R == Q || (R < Text.size() && isLineEndOrAmpersand(Text[R])))
      return false;
    Range Found{R, R};
    if (S == Side::Before) {
      if (R < Text.size() && isInlineBlank(Text[R])) {
        Found.end = R + 1;
        Found.begin = R;
        while (Found.begin > 0 && isInlineBlank(Text[Found.begin - 1]))
          --Found.begin;
      }
    } else {
      while (Found.end < Text.size() && isInlineBlank(Text[Found.end]))
        ++Found.end;
    }
    if (Found.size() > 0)
      Extra = Found;
    return true;
  }

  /// Narrows a run about to be removed so that it keeps clear of Hollerith
  /// constants and of the blanks other operators need.
  bool shrinkRemovableRange(Range &Run, Side S, RuleContext &Context) {
    const SyntaxTreeAnalysis &Analysis = Context.editor.getAnalysis();
    for (const ByteRange &H : Analysis.hollerithRanges) {
      if (H.begin < Run.end && H.end > Run.begin) {
        if (S == Side::Before) {
          Run.begin = H.end;
          return Run.begin < Run.end;
        }
        Run.end = std::max(H.begin, Run.begin);
        return Run.begin < H.begin;
      }
    }
    std::optional<uint64_t> Needed =
        Analysis.findOffsetInRange({Run.begin, Run.end});
    if (!Needed)
      return Run.begin < Run.end;
    if (S == Side::Before)
      Run.begin = std::min(*Needed + 1, Run.end);
    else
      Run.end = std::max(*Needed, Run.begin);
    return Run.begin < Run.end;
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createOperatorSpacingVisitor() {
  return std::make_unique<OperatorSpacingVisitor>();
}

} // namespace talvo::format
