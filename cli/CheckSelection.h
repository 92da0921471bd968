// The check filters of the command line.
#ifndef TALVO_CLI_CHECKSELECTION_H
#define TALVO_CLI_CHECKSELECTION_H

#include "zq/Common.h"

#include "llvm/ADT/SmallVector.h"

namespace talvo {

struct CheckSelection {
  llvm::SmallVector<ZQCheckID, 12> CheckIds;         // --check-id
  llvm::SmallVector<ZQCheckID, 12> ExcludedIds;      // --no-check-id
  llvm::SmallVector<CheckTag, 12> ArchitectureTags;  // --target-arch
  llvm::SmallVector<CheckTag, 12> CategoryTags;      // --only-/--include-categories
  llvm::SmallVector<CheckTag, 12> SecurityTags;      // --sast=
  /// False when --sast=, --only-categories or --check-id was given.
  bool KeepDefaultChecks = true;
};

} // namespace talvo

#endif
