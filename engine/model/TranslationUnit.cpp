// Translation units.
#include "model/TranslationUnit.h"

#include <algorithm>

namespace zq {

bool TranslationUnit::hasErrors() const {
  return std::any_of(Diagnostics.begin(), Diagnostics.end(), [](const ZQOpaqueMessage &M) {
    return M.Severity >= SeverityError;
  });
}

} // namespace zq
