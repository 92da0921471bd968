// The lines of a fixed-form source (or of one with preprocessor groups the
// style ignores) as the conversion reads them: each line's kind, its layout
// in columns and the branches hidden from the parse.
#ifndef TALVO_FORMAT_SOURCELINES_H
#define TALVO_FORMAT_SOURCELINES_H

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo::format {

struct StyleConfig;

struct ConversionOptions {
  uint32_t columnLimit = 0;
  /// `columnLimit` is not 0.
  bool columnLimitSet = false;
  std::vector<std::string> commentDirectivePrefixes;
  std::vector<std::string> disabledDirectivePrefixes;
  /// Extended regular expressions over the names of #ifdef and #ifndef.
  std::vector<std::string> ignoredDirectives;
  bool fixedForm = false;
  /// The conditional directive lines and every branch after the first of
  /// each conditional become comments that are written back as they were
  /// and never formatted: the parse sees one configuration of the code,
  /// whatever the branches open or close.
  bool hideAlternativeBranches = false;
  /// With `hideAlternativeBranches`: the 1-based numbers, sorted, of the
  /// lines that open a conditional whose branches are all hidden, the first
  /// too, from that line to its #endif.
  std::vector<uint32_t> hiddenGroups;
  /// With `hideAlternativeBranches`: pairs, sorted, of the line that opens
  /// a conditional and the line of its #elif or #else whose branch is seen
  /// in place of the first.
  std::vector<std::pair<uint32_t, uint32_t>> shownBranches;

  static ConversionOptions fromStyle(const StyleConfig &Style);
};

enum class SourceLineKind : uint32_t {
  Comment = 0,
  DirectiveComment = 1,
  Blank = 2,
  IfdefDirective = 3,
  IfndefDirective = 4,
  ElseDirective = 5,
  EndifDirective = 6,
  OtherDirective = 7,
  Code = 8,
  Debug = 9
};

struct SourceLine {
  SourceLineKind kind = SourceLineKind::Code;
  /// The name an #ifdef or #ifndef tests.
  std::optional<llvm::StringRef> directiveName;
  /// The line without its line end.
  llvm::StringRef text;
  /// "\n", "\r\n", "\r", "\n\r", or empty for a last line without one.
  llvm::StringRef newline;
  /// The line in column layout: `text`, except for a tab-formatted line,
  /// whose label and continuation mark are spread over columns 1 to 6 and
  /// whose statement starts in column 7.
  llvm::StringRef layout;
  /// The source characters that stand for columns 1 to 6 of a tab-formatted
  /// line; empty for every other line.
  llvm::StringRef tabPrefix;
  bool inIgnoredGroup = false;
  /// A conditional directive line or a line of a later branch, hidden from
  /// the parse (ConversionOptions::hideAlternativeBranches).
  bool hidden = false;
  /// A character literal is still open at the end of the line.
  bool stringOpen = false;
  /// The quote of that literal.
  char openQuote = 0;
};

struct SourceLines {
  /// A deque: lines refer to storage of their own that must not move.
  std::deque<SourceLine> lines;
  std::deque<std::string> expandedLayouts;
  /// 1 when an #endif found no open group.
  uint32_t status = 0;
};

SourceLines scanSourceLines(llvm::StringRef Text,
                            const ConversionOptions &Options);

} // namespace talvo::format

#endif
