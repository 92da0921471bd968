// The indentation a line asks for: nesting depth, indentation and
// continuation sizes, fixed-form columns and the indentation limit.
#include "format/rule-runner/RuleContext.h"

#include "format/text/CommentDirective.h"
#include "format/tree/NodeSearch.h"

using namespace llvm;

namespace talvo::format {
namespace {

constexpr StringLiteral Blanks = " \t\n\v\f\r";

} // namespace

bool RuleContext::isLabelInLabelField(TSNode Node) const {
  if (editor.getStyle().Language != StyleLanguage::FortranFixedForm ||
      getNodeType(Node) != "statement_label")
    return false;
  // Columns as the editor counts lines: the tree starts a row at "\n"
  // alone, not at a lone "\r".
  uint64_t EndColumn = editor.getPosition(ts_node_end_byte(Node)).column;
  if (EndColumn > 6)
    return false;
  StringRef Text = editor.getText();
  uint64_t End = std::min<uint64_t>(ts_node_end_byte(Node), Text.size());
  return Text.substr(End, 7 - EndColumn).trim(Blanks).empty();
}

TSNode RuleContext::findNodeAt(uint64_t Offset) const {
  // The search from the root takes the first child that holds the offset
  // or is empty there. A node that begins before the offset and ends after
  // it lies on that path (its earlier siblings end before the offset), so
  // the search may start from the innermost such ancestor of the current
  // node instead of scanning the long child lists near the root.
  TSNode From = ts_tree_root_node(editor.getTree());
  for (const TSNode &Ancestor : llvm::reverse(ancestors))
    if (ts_node_start_byte(Ancestor) < Offset &&
        ts_node_end_byte(Ancestor) > Offset) {
      From = Ancestor;
      break;
    }
  return talvo_descendant_at(From, Offset, &DescentMemo);
}

std::pair<uint64_t, uint64_t>
RuleContext::computeIndentation(uint64_t Offset, bool Continuation) const {
  const StyleConfig &Style = editor.getStyle();
  const SyntaxTreeAnalysis &Analysis = editor.getAnalysis();
  StringRef Text = editor.getText();
  uint64_t LineStart = editor.getLineStart(editor.getPosition(Offset).line);
  // A directive starts in column 1, where the preprocessor looks for it,
  // even when the parser took its line for a statement's continuation;
  // other preprocessor pieces on lines of their own (a macro's name or
  // call that stands for a statement, or continues one) are code.
  if (Offset < Text.size() && Text[Offset] == '#' &&
      Analysis.preprocessorIndex.anyContains(Offset, Offset))
    return {0, LineStart};

  // Only a fixed-form line asks what stands at the offset: its comments
  // and labels have columns of their own.
  bool LabelLine = false;
  if (Style.Language == StyleLanguage::FortranFixedForm) {
    TSNode Node = findNodeAt(Offset);
    // A directive that starts its fixed-form line stays in column 1, where
    // its sentinel must stand.
    if (getNodeType(Node) == "comment" &&
        Text.slice(LineStart, Text.size()).ltrim(" \t").data() ==
            Text.data() + LineStart) {
      auto [Begin, End] = getNodeByteRange(Node);
      if (matchCommentDirective(Text.slice(Begin, End),
                                Style.CommentDirectivePrefixes,
                                /*FreeForm=*/true,
                                Style.DisabledDirectivePrefixes))
        return {0, LineStart};
    }
    if (getNodeType(Node) == "comment" &&
        editor.getPosition(ts_node_start_byte(Node)).column == 1 &&
        Style.IndentExceptions.Comments != CommentIndentation::Indent)
      return {0, LineStart};

    auto [Begin, End] = getNodeByteRange(Node);
    LabelLine = isLabelInLabelField(Node) ||
                (getNodeType(Node) == "&" && End > Begin &&
                 editor.getPosition(End).column == 7 &&
                 Text.slice(std::min<uint64_t>(LineStart, Text.size()),
                            std::min<uint64_t>(Begin, Text.size()))
                     .trim(Blanks)
                     .empty());
  }

  uint64_t Base = Style.StatementColumnOffset;
  uint64_t From = LineStart;
  if (LabelLine)
    From += Base;
  return {computeIndentationWidth(Style, Analysis.getDepthAt(Offset),
                                  Continuation, !LabelLine),
          From};
}

uint64_t computeIndentationWidth(const StyleConfig &Style, uint64_t Depth,
                                 bool Continuation, bool WithBase) {
  uint64_t ContinuationIndent = 0;
  if (Style.ContinuationIndentSize)
    ContinuationIndent = *Style.ContinuationIndentSize;
  else if (Style.IndentSize)
    ContinuationIndent = 2 * uint64_t(*Style.IndentSize);
  uint64_t Base = Style.StatementColumnOffset;
  // A line measured from past its label field or continuation column is
  // limited as if measured from column 1, like the line it continues: the
  // wrapper that breaks a line and the next run's indentation must agree.
  uint64_t Skipped = WithBase ? 0 : Base;
  uint64_t Width = Base + (Continuation ? ContinuationIndent : 0) +
                   (Style.IndentSize ? Depth * *Style.IndentSize : 0);
  uint64_t Limited = limitIndentationWidth(Style, Width);
  return Limited - std::min(Limited, Skipped);
}

uint64_t limitIndentationWidth(const StyleConfig &Style, uint64_t Width) {
  if (!Style.IndentationLimit || Width <= *Style.IndentationLimit)
    return Width;
  bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
  uint64_t Base = Style.StatementColumnOffset;
  uint64_t Limit = *Style.IndentationLimit;
  uint64_t Step = Style.IndentSize.value_or(0);
  // Without a step the width stops at the limit.
  if (Step == 0)
    return Limit;
  uint64_t Room = Fixed && Limit >= Base ? Limit - Base : Limit;
  return Limit - Room % Step;
}

} // namespace talvo::format
