// The factory functions of the formatting rules, one per rule file.
#ifndef TALVO_FORMAT_RULES_RULES_H
#define TALVO_FORMAT_RULES_RULES_H

#include "format/rule-runner/RuleVisitor.h"

namespace talvo::format {

// Each factory hands its caller sole ownership of a rule object, typed only as the RuleVisitor
// base. The visitor classes can therefore stay in the anonymous namespace of their own source
// file, as the semicolon visitor does. Such an object names the tree node types it wants through
// getNodeTypes, and its enter method then edits the text through the context's editor.
std::unique_ptr<RuleVisitor> createAlignmentVisitor();
std::unique_ptr<RuleVisitor> createAmpersandAlignmentVisitor();
std::unique_ptr<RuleVisitor> createCasingIdentifiersVisitor();
std::unique_ptr<RuleVisitor> createCasingKeywordVisitor();
std::unique_ptr<RuleVisitor> createColumnLimitVisitor();
std::unique_ptr<RuleVisitor> createDoubleColonVariableSeparatorVisitor();
std::unique_ptr<RuleVisitor> createEndStatementFormatVisitor();
std::unique_ptr<RuleVisitor> createEndStatementSeparatorVisitor();
std::unique_ptr<RuleVisitor> createIndentationVisitor();
std::unique_ptr<RuleVisitor> createKindKeywordVisitor();
std::unique_ptr<RuleVisitor> createOperatorSpacingVisitor();
std::unique_ptr<RuleVisitor> createRemoveExtraWhitespaceVisitor();
std::unique_ptr<RuleVisitor> createSemicolonVisitor();
std::unique_ptr<RuleVisitor> createStatementLabelAlignmentVisitor();
std::unique_ptr<RuleVisitor> createTextualToSymbolicOperatorsVisitor();

} // namespace talvo::format

#endif
