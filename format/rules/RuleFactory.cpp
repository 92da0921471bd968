// The ordered list of the rules that a style switches on. Each rule class
// registers itself through its factory function in format/rules/.
#include "format/rule-runner/RuleVisitor.h"

#include "format/style/StyleConfig.h"
#include "format/rules/Rules.h"

#include "llvm/ADT/STLExtras.h"

namespace talvo::format {

RuleVisitor::~RuleVisitor() = default;

RuleList createRuleVisitors(const StyleConfig &Style) {
  RuleList Rules;
  // The order is the order in which the rules act on one node.
  Rules.push_back(createAlignmentVisitor());
  if (Style.IndentSize)
    Rules.push_back(createIndentationVisitor());
  if (Style.FixedFormLabelAlignment != LabelAlignmentStyle::Preserve)
    Rules.push_back(createStatementLabelAlignmentVisitor());
  if (Style.EndStatementFormat != EndFormatStyle::Preserve)
    Rules.push_back(createEndStatementFormatVisitor());
  if (llvm::any_of(Style.EndStatementSeparation, [](EndSeparationStyle S) {
        return S != EndSeparationStyle::Preserve;
      }))
    Rules.push_back(createEndStatementSeparatorVisitor());
  //  6 operator spacing
  if (llvm::any_of(Style.SpacesAroundOperators, [](SpacingStyle S) {
        return S != SpacingStyle::Preserve;
      }))
    Rules.push_back(createOperatorSpacingVisitor());
  if (Style.DoubleColonSeparator != DoubleColonStyle::Preserve)
    Rules.push_back(createDoubleColonVariableSeparatorVisitor());
  if (Style.RelationalOperators != RelationalOperatorStyle::Preserve)
    Rules.push_back(createTextualToSymbolicOperatorsVisitor());
  const CasingSettings &Casing = Style.Casing;
  const CasingStyle KeywordCasings[] = {
      Casing.Keywords, Casing.LogicalOperators, Casing.LogicalConstants,
      Casing.RelationalOperators, Casing.UserDefinedOperators};
  if (llvm::any_of(KeywordCasings,
                   [](CasingStyle C) { return C != CasingStyle::Preserve; }))
    Rules.push_back(createCasingKeywordVisitor());
  if (Casing.Identifiers != CasingStyle::Preserve)
    Rules.push_back(createCasingIdentifiersVisitor());
  // 11 extra whitespace
  const ConsecutiveEmptyLinesSettings &EmptyLines = Style.ConsecutiveEmptyLines;
  // Line ends are normalized by this rule: a style that asks only for that
  // builds it too.
  if (Style.RemoveConsecutiveWhitespace || Style.EnsureNewlineAtEOF ||
      Style.EndOfLineNormalization != EndOfLineStyle::Preserve ||
      Style.RemoveTrailingWhitespace || EmptyLines.RemoveAtStartOfFile ||
      EmptyLines.RemoveAtEndOfFile || EmptyLines.MaxToKeep ||
      EmptyLines.BetweenProcedures)
    Rules.push_back(createRemoveExtraWhitespaceVisitor());
  if (Style.KindKeywordPrefix != KindPrefixStyle::Preserve)
    Rules.push_back(createKindKeywordVisitor());
  // 13 semicolons, 14 ampersand alignment, 15 column limit
  if (Style.RemoveSemicolons || Style.SeparateMultipleInlineStatements)
    Rules.push_back(createSemicolonVisitor());
  if (Style.ColumnLimit != 0 &&
      (Style.Language == StyleLanguage::FortranFixedForm ||
       Style.AlignAmpersandToColumnLimit))
    Rules.push_back(createAmpersandAlignmentVisitor());
  if (Style.ColumnLimit != 0)
    Rules.push_back(createColumnLimitVisitor());
  return Rules;
}

} // namespace talvo::format
