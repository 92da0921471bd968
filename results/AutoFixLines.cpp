#include "results/AutoFixLines.h"

#include "results/CheckRecord.h"

namespace talvo {

bool addAutoFixLines(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     std::optional<std::string> &Suggestion,
                     llvm::SmallVectorImpl<std::string> &Lines) {
  return false;
}

} // namespace talvo
