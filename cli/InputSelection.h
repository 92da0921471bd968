// Which inputs the analysis looks at: languages, input and exclude filters.
#ifndef TALVO_CLI_INPUTSELECTION_H
#define TALVO_CLI_INPUTSELECTION_H

#include "llvm/ADT/SmallVector.h"

#include <cstdint>

namespace talvo {

struct InputSelection {
  /// SourceLanguage values of --lang (C 0, C++ 1, Fortran 2), in
  /// command-line order; empty means every language.
  llvm::SmallVector<int32_t, 3> Languages;
  // The input filters (one per positional input) and the exclude filters
  // (one per --exclude) are added here together with the filter type.
};

} // namespace talvo

#endif
