// One occurrence of a check, as the tool keeps it after the analysis
// library's handle is gone.
#ifndef TALVO_RESULTS_CHECKRECORD_H
#define TALVO_RESULTS_CHECKRECORD_H

#include "support/FilePosition.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"

#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueCheck;

namespace talvo {

struct RelatedCodeLine {
  std::optional<std::string> title;
  FilePosition position;
};

struct RelatedCode {
  std::string subtitle;
  std::vector<RelatedCodeLine> lines;
};

struct CheckRecord {
  /// In the library's order, never empty; paths as the library gives them.
  llvm::SmallVector<FilePosition, 1> positions;
  /// Each position's path made absolute and dot-free.
  llvm::StringMap<llvm::SmallString<128>> absolutePaths;
  ZQCheckID id = 0;
  std::string title;
  llvm::SmallVector<RelatedCode, 1> relatedCode;
  std::optional<std::string> suggestion;
  /// The AutoFix options in display order.
  llvm::SmallVector<std::string, 1> autoFixText;
  bool autoFixAvailable = false;
};

/// The record of a library check; none when a position is invalid.
std::optional<CheckRecord>
makeCheckRecord(ZQOpaqueCheck *Check, std::optional<std::string> Suggestion,
                llvm::ArrayRef<RelatedCode> RelatedCodeBlocks,
                llvm::ArrayRef<std::string> AutoFixText, bool AutoFixAvailable);

/// Copies of Records in report order: higher priority first, then the
/// check with more records, then the lower identifier; stable.
std::vector<CheckRecord> sortCheckRecords(llvm::ArrayRef<CheckRecord> Records);

/// The identifiers 1 to 87.
std::vector<ZQCheckID> listAllCheckIds();

} // namespace talvo

#endif
