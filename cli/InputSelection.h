// What the analysis subcommands look at: languages, input filters and
// exclude filters.
#ifndef TALVO_CLI_INPUTSELECTION_H
#define TALVO_CLI_INPUTSELECTION_H

#include "support/SourceLanguage.h"
#include "support/TalvoFilter.h"

#include <vector>

namespace talvo {

struct InputSelection {
  /// --lang values in command-line order; empty means every language.
  std::vector<SourceLanguage> languages;
  /// One per positional input.
  std::vector<TalvoFilter> inputFilters;
  /// One per --exclude.
  std::vector<TalvoFilter> excludeFilters;
};

} // namespace talvo

#endif
