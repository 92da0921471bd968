// The formatter's settings for one input file: every key of a style file,
// the two built-in presets and the derived indentation limit.
#ifndef TALVO_FORMAT_STYLECONFIG_H
#define TALVO_FORMAT_STYLECONFIG_H

#include "llvm/ADT/StringRef.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

enum class StylePreset : uint8_t { Preserve = 0, Talvo = 1 };
enum class StyleLanguage : uint8_t {
  None = 0,
  FortranFreeForm = 1,
  FortranFixedForm = 2
};
enum class CasingStyle : uint8_t {
  Preserve = 0,
  Uppercase = 1,
  Lowercase = 2,
  Capitalized = 3,
  FirstOccurrence = 4
};
enum class SpacingStyle : uint8_t {
  Preserve = 0,
  NoSpaces = 1,
  Both = 2,
  NoLeading = 3,
  Leading = 4,
  OnlyLeading = 5,
  NoTrailing = 6,
  Trailing = 7,
  OnlyTrailing = 8
};
enum class EndSeparationStyle : uint8_t { Preserve = 0, Separated = 1, Joined = 2 };
enum class EndFormatStyle : uint8_t {
  Preserve = 0,
  EndOnly = 1,
  EndAndStructure = 2,
  EndStructureAndName = 3
};
enum class LabelAlignmentStyle : uint8_t { Preserve = 0, Left = 1, Right = 2 };
enum class EndOfLineStyle : uint8_t {
  Preserve = 0,
  Autodetect = 1,
  Unix = 2,
  Windows = 3
};
enum class KindPrefixStyle : uint8_t { Preserve = 0, AddAlways = 1, RemoveAlways = 2 };
enum class DoubleColonStyle : uint8_t { Preserve = 0, AddAlways = 1 };
enum class RelationalOperatorStyle : uint8_t { Preserve = 0, UseSymbols = 1 };
enum class UseItemsKind : uint8_t { Regular = 0, OneItemPerLine = 1 };
enum class UseItemsFirstLineFit : uint8_t { FitIfPossible = 0, AlwaysBreak = 1 };
enum class ContainsIndentation : uint8_t {
  IndentBeforeAndAfter = 0,
  IndentBefore = 1,
  DoNotIndent = 2
};
enum class CommentIndentation : uint8_t {
  Indent = 0,
  DoNotIndent = 1,
  IndentIfAlreadyIndented = 2
};
enum class BaseStyle : uint8_t {
  None = 0,
  Preserve = 1,
  Talvo = 2,
  InheritParentConfig = 3
};

/// The keys of `SpacesAroundOperators`, in alphabetical order.
inline constexpr unsigned NumOperatorClasses = 24;
/// The keys of `EndStatementSeparation`.
inline constexpr unsigned NumEndConstructs = 20;

struct AlignUseItemsSettings {
  UseItemsKind Kind = UseItemsKind::Regular;
  UseItemsFirstLineFit FirstLineFit = UseItemsFirstLineFit::FitIfPossible;
  bool operator==(const AlignUseItemsSettings &) const = default;
};

struct CasingSettings {
  CasingStyle Keywords = CasingStyle::Preserve;
  CasingStyle Identifiers = CasingStyle::Preserve;
  CasingStyle LogicalOperators = CasingStyle::Preserve;
  CasingStyle LogicalConstants = CasingStyle::Preserve;
  CasingStyle RelationalOperators = CasingStyle::Preserve;
  CasingStyle UserDefinedOperators = CasingStyle::Preserve;
  bool operator==(const CasingSettings &) const = default;
};

struct IndentExceptionSettings {
  ContainsIndentation Contains = ContainsIndentation::IndentBeforeAndAfter;
  CommentIndentation Comments = CommentIndentation::Indent;
  bool operator==(const IndentExceptionSettings &) const = default;
};

struct ConsecutiveEmptyLinesSettings {
  std::optional<uint32_t> MaxToKeep;
  std::optional<uint32_t> BetweenProcedures;
  bool RemoveAtStartOfFile = false;
  bool RemoveAtEndOfFile = false;
  bool operator==(const ConsecutiveEmptyLinesSettings &) const = default;
};

struct StyleConfig {
  StyleConfig(StylePreset Preset = StylePreset::Talvo,
              StyleLanguage Language = StyleLanguage::None);

  StyleLanguage Language = StyleLanguage::None;
  bool AlignAmpersandToColumnLimit = false;
  AlignUseItemsSettings AlignUseItems;
  LabelAlignmentStyle FixedFormLabelAlignment = LabelAlignmentStyle::Preserve;
  CasingSettings Casing;
  uint32_t ColumnLimit = 0;
  bool ColumnLimitSet = false;
  /// Absent: Preserve, the indentation of the source is kept.
  std::optional<uint32_t> IndentSize;
  /// Absent: DoubleIndentSize, twice `IndentSize`.
  std::optional<uint32_t> ContinuationIndentSize;
  IndentExceptionSettings IndentExceptions;
  DoubleColonStyle DoubleColonSeparator = DoubleColonStyle::Preserve;
  EndOfLineStyle EndOfLineNormalization = EndOfLineStyle::Preserve;
  EndFormatStyle EndStatementFormat = EndFormatStyle::Preserve;
  std::array<EndSeparationStyle, NumEndConstructs> EndStatementSeparation{};
  bool EnsureNewlineAtEOF = false;
  KindPrefixStyle KindKeywordPrefix = KindPrefixStyle::Preserve;
  ConsecutiveEmptyLinesSettings ConsecutiveEmptyLines;
  RelationalOperatorStyle RelationalOperators =
      RelationalOperatorStyle::Preserve;
  std::array<SpacingStyle, NumOperatorClasses> SpacesAroundOperators{};
  bool Reflow = false;
  bool RemoveConsecutiveWhitespace = false;
  bool RemoveTrailingWhitespace = false;
  std::vector<std::string> CommentDirectivePrefixes;
  std::vector<std::string> DisabledDirectivePrefixes;
  std::vector<std::string> IgnoredPreprocessorDirectives;
  bool RemoveSemicolons = false;
  bool ModernizeComments = false;
  bool SeparateMultipleInlineStatements = false;
  bool AlignAssignmentOperators = false;
  bool BreakBeforeBinaryOperators = true;
  std::vector<std::string> MacroIdentifiers;
  /// Set when a configuration text asks to inherit its parent's settings.
  bool InheritFromParent = false;
  /// Column at which statement text starts (6 in fixed form).
  uint32_t StatementColumnOffset = 0;
  /// The largest indentation the column limit leaves room for.
  std::optional<uint32_t> IndentationLimit;

  /// True when `ColumnLimit` is usable with the indentation settings; sets
  /// or clears `IndentationLimit`.
  bool checkColumnLimit();
};

/// The YAML names of an operator class and of an end construct.
llvm::StringRef getOperatorClassName(unsigned Class);
llvm::StringRef getEndConstructName(unsigned Construct);

/// The names of the fixed-form and free-form file extensions.
llvm::StringRef getFixedFormExtensions();
llvm::StringRef getFreeFormExtensions();
bool isFixedFormExtension(llvm::StringRef Extension);

} // namespace talvo::format

#endif
