// The check filters of the command line and the list of enabled checks they
// give.
#ifndef TALVO_CLI_CHECKSELECTION_H
#define TALVO_CLI_CHECKSELECTION_H

#include "zq/Common.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <vector>

namespace talvo {

struct CheckSelection {
  /// --check-id
  llvm::SmallVector<ZQCheckID, 12> checkIds;
  /// --no-check-id
  llvm::SmallVector<ZQCheckID, 12> excludedIds;
  /// --target-arch
  llvm::SmallVector<CheckTag, 12> architectureTags;
  /// --only-categories (also --only-optim, --only-quality) and
  /// --include-categories
  llvm::SmallVector<CheckTag, 12> categoryTags;
  /// --sast
  llvm::SmallVector<CheckTag, 12> securityTags;
  /// False once --sast, --only-categories or --check-id narrowed the run.
  bool keepDefaultChecks = true;
};

/// Whether check Id takes part in a run with this selection (none behaves
/// like an empty one) and this level limit (1 to 4, none: every level).
bool isCheckSelected(const CheckSelection *Selection,
                     std::optional<int32_t> MaximumLevel, ZQCheckID Id);

/// The selected checks, 1 to 87 in increasing order.
std::vector<ZQCheckID>
collectSelectedCheckIds(const CheckSelection *Selection,
                        std::optional<int32_t> MaximumLevel);

struct ParsedArgumentsData;
class VisitationOptions;
enum class OptionID : unsigned;

/// Appends the identifiers of the last occurrence of an option; false after
/// printing the message about the first unknown identifier.
bool parseCheckIdList(llvm::raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                      OptionID Id, llvm::SmallVectorImpl<ZQCheckID> &Ids);

/// Whether the command line enables check Id.
bool isCheckEnabled(const VisitationOptions &Options, ZQCheckID Id);

/// The enabled checks, in increasing order: what the visit receives.
std::vector<ZQCheckID> collectEnabledCheckIds(const VisitationOptions &Options);
std::vector<ZQCheckID> getEnabledCheckIds(const VisitationOptions &Options);

} // namespace talvo

#endif
