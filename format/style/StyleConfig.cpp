/*
 * Fills in the settings of a built-in preset and derives from them how far statements may be
 * indented. The constructor sets the preset's values first and then has checkColumnLimit compute
 * the indentation limit from them. The remaining functions are fixed name tables: two turn an
 * array index into a key name, and the extension lists back the fixed-form test.
 */
#include "format/style/StyleConfig.h"

#include "llvm/ADT/StringExtras.h"

namespace talvo::format {

StyleConfig::StyleConfig(StylePreset Preset, StyleLanguage Lang)
    : Language(Lang) {
  // The other preset, Preserve, assigns nothing here and keeps the member defaults from the
  // header.
  if (Preset == StylePreset::Talvo) {
    bool Fixed = Lang == StyleLanguage::FortranFixedForm;
    AlignUseItems.Kind = UseItemsKind::OneItemPerLine;
    AlignAssignmentOperators = true;
    Casing.Keywords = Casing.LogicalOperators = Casing.LogicalConstants =
        Casing.RelationalOperators = Casing.UserDefinedOperators =
            CasingStyle::Lowercase;
    ColumnLimit = Fixed ? 72 : 100;
    IndentSize = 2;
    IndentExceptions.Comments = Fixed ? CommentIndentation::IndentIfAlreadyIndented
                                      : CommentIndentation::Indent;
    FixedFormLabelAlignment = LabelAlignmentStyle::Right;
    DoubleColonSeparator = DoubleColonStyle::AddAlways;
    EndOfLineNormalization = EndOfLineStyle::Autodetect;
    EndStatementFormat = EndFormatStyle::EndStructureAndName;
    EndStatementSeparation.fill(EndSeparationStyle::Separated);
    EnsureNewlineAtEOF = true;
    KindKeywordPrefix = KindPrefixStyle::AddAlways;
    // Positional, in field order: MaxToKeep, BetweenProcedures, RemoveAtStartOfFile,
    // RemoveAtEndOfFile.
    ConsecutiveEmptyLines = {1, 1, true, true};
    RelationalOperators = RelationalOperatorStyle::UseSymbols;
    // Entries go by position, in the order of the names in getOperatorClassName: the fourth,
    // OnlyTrailing, is for Comma, and the eleventh, NoSpaces, for Exponentiation. A new class must
    // be inserted at the same place in both lists.
    SpacesAroundOperators = {
      SpacingStyle::Both,
      SpacingStyle::Both,
      SpacingStyle::Both,
      SpacingStyle::OnlyTrailing,
      SpacingStyle::OnlyTrailing,
      SpacingStyle::Both,
      SpacingStyle::Both,
      SpacingStyle::Both,
      SpacingStyle::NoTrailing,
      SpacingStyle::Both,
      SpacingStyle::NoSpaces,
      SpacingStyle::NoSpaces,
      SpacingStyle::NoTrailing,
      SpacingStyle::NoSpaces,
      SpacingStyle::OnlyLeading,
      SpacingStyle::Both,
      SpacingStyle::NoTrailing,
      SpacingStyle::NoSpaces,
      SpacingStyle::Both,
      SpacingStyle::Both,
      SpacingStyle::NoLeading,
      SpacingStyle::NoLeading,
      SpacingStyle::NoLeading,
      SpacingStyle::NoTrailing};
    RemoveConsecutiveWhitespace = RemoveTrailingWhitespace = true;
    RemoveSemicolons = SeparateMultipleInlineStatements = true;
  }
  // Must come last, as it reads the limit and indent size set above. The result can be dropped
  // because neither preset fails the check.
  checkColumnLimit();
}

bool StyleConfig::checkColumnLimit() {
  // Zero means no column limit, so indentation is unbounded too.
  if (ColumnLimit == 0) {
    IndentationLimit.reset();
    return true;
  }
  // Room kept free for text and a continuation indent, which defaults to twice the indent size.
  // With an indent of 2 that is 15 + 4 = 19, so a limit of 100 leaves 81 and one of 72 leaves 53.
  uint64_t Reserve = 15;
  if (ContinuationIndentSize)
    Reserve += *ContinuationIndentSize;
  else if (IndentSize)
    Reserve += 2 * uint64_t(*IndentSize);
  // Tested before the subtraction, which would wrap around in unsigned arithmetic.
  if (ColumnLimit < Reserve)
    return false;
  uint64_t Remainder = ColumnLimit - Reserve;
  if (Language == StyleLanguage::FortranFixedForm && Remainder < 6)
    return false;
  IndentationLimit = static_cast<uint32_t>(Remainder);
  return true;
}

// The index must be below NumOperatorClasses; it is not checked.
llvm::StringRef getOperatorClassName(unsigned Class) {
  static constexpr const char *Names[NumOperatorClasses] = {
      "Assignment", "Association", "BinaryArithmetic", "Comma", "CommaInArrayDeclDimensions", "Concat", "ControlFlowAssignment", "DefinedBinary", "DefinedUnary", "DoubleColon", "Exponentiation", "KeywordAssignment", "LeftParenthesisExpression", "LeftParenthesisGeneric", "LeftParenthesisKeyword", "LogicalBinary", "LogicalNot", "ParameterAssignment", "Relational", "RelationalLegacy", "RightParenthesisExpression", "RightParenthesisGeneric", "RightParenthesisKeyword", "UnaryPlusMinus"};
  return Names[Class];
}

// The order is not alphabetical, since EndTeam precedes EndDoLoop, so sorting the table would
// change which name an index gives.
llvm::StringRef getEndConstructName(unsigned Construct) {
  static constexpr const char *Names[NumEndConstructs] = {
      "EndAssociate", "EndBlockConstruct", "EndBlockData", "EndCritical",
      "EndTeam", "EndDoLoop", "EndEnum", "EndEnumerationType", "EndForall",
      "EndFunction", "EndIf", "EndInterface", "EndModuleProcedure",
      "EndModule", "EndProgram", "EndSelect", "EndSubmodule",
      "EndSubroutine", "EndType", "EndWhere"};
  return Names[Construct];
}

llvm::StringRef getFixedFormExtensions() {
  return "f,F,for,FOR,f77,F77,ftn,FTN,fpp,FPP";
}

llvm::StringRef getFreeFormExtensions() {
  return "f90,F90,f95,F95,f03,F03,f08,F08,f18,F18";
}

// The match is exact, including case, and expects no leading dot: "for" and "FOR" are found, "For"
// and ".for" are not.
bool isFixedFormExtension(llvm::StringRef Extension) {
  llvm::SmallVector<llvm::StringRef, 10> Names;
  getFixedFormExtensions().split(Names, ',');
  return llvm::is_contained(Names, Extension);
}

} // namespace talvo::format
