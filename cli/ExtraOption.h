// An option that a suggested command line adds to the run's own options.
#ifndef TALVO_CLI_EXTRAOPTION_H
#define TALVO_CLI_EXTRAOPTION_H

#include "cli/OptionTable.h"

#include <optional>
#include <string>

namespace talvo {

struct ExtraOption {
  OptionID ID;
  /// Written after the spelling; none for flags.
  std::optional<std::string> Value;
};

/// Decides whether arguments of an option may be echoed; Context is the
/// caller's own.
using OptionPredicate = bool (*)(void *Context, OptionID ID);

} // namespace talvo

#endif
