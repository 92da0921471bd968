// One check found by the analysis library, as the tool keeps it after the
// visit has moved on: where it was found, which check it is, the related
// code, the suggestion and the AutoFix lines.
#ifndef TALVO_RESULTS_CHECKRECORD_H
#define TALVO_RESULTS_CHECKRECORD_H

#include "support/FilePosition.h"
#include "support/SourceLanguage.h"

#include "zq/Common.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueCheck;

namespace talvo {

class Tool;
class TargetCompilerCache;
struct TargetCompilerLookup;

/// One line of a block of related code.
struct RelatedCodeLine {
  std::optional<std::string> title;
  /// Without a function name.
  FilePosition position;
};

/// One block of related code.
struct RelatedCode {
  /// Empty when the library gives no subtitle.
  std::string subtitle;
  std::vector<RelatedCodeLine> lines;
};

struct CheckRecord {
  CheckRecord() = default;
  CheckRecord(const CheckRecord &) = default;
  CheckRecord &operator=(const CheckRecord &) = default;
  // Moves never throw: a growing list of records moves them instead of
  // copying every one.
  CheckRecord(CheckRecord &&) noexcept = default;
  CheckRecord &operator=(CheckRecord &&) noexcept = default;

  // The lists hold their elements apart from the record: a run keeps tens
  // of thousands of records in one growing vector, and small records are
  // cheap to move when it grows.

  /// In the library's order; never empty, no position has a function name.
  llvm::SmallVector<FilePosition, 0> positions;
  /// The path of each position as the library gave it, made absolute.
  llvm::StringMap<llvm::SmallString<128>> absolutePaths;
  ZQCheckID checkId = 0;
  /// The check's title in the catalogue, which outlives every record.
  llvm::StringRef title;
  llvm::SmallVector<RelatedCode, 0> relatedCodes;
  std::optional<std::string> suggestion;
  /// Variant headings and `rewrite` command lines, in the order added.
  llvm::SmallVector<std::string, 0> autoFixLines;
  /// True when one of the AutoFix lines is a rewrite command line.
  bool autoFixAvailable = false;
};

/// Where a check was found: what the record builder reads besides the check.
struct CheckRecordContext {
  std::optional<SourceLanguage> language;
  const std::optional<TargetCompilerLookup> *compiler = nullptr;
  const Tool *tool = nullptr;
  TargetCompilerCache *compilers = nullptr;
  /// Absolute paths of the current invocation's input files, in event order.
  std::vector<std::string> inputFiles;
  /// The report shows only where each check is, which one and its title:
  /// the related code, the suggestion, the AutoFix lines and the absolute
  /// paths are left out of the record.
  bool summaryOnly = false;
};

/// The record of a borrowed check handle, or nothing when one of the check's
/// positions is unusable (or it has none).
std::optional<CheckRecord> buildCheckRecord(ZQOpaqueCheck *Check,
                                            const CheckRecordContext &Context);

/// buildCheckRecord into Record, a new record, where it is to stay; false
/// (and Record to be dropped) when it gives nothing.
bool readCheckRecord(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     CheckRecord &Record);

} // namespace talvo

#endif
