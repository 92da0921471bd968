// The `format` subcommand: formats every input file as one task on a thread
// pool and reports the totals.
#ifndef TALVO_FORMAT_FORMATCOMMAND_H
#define TALVO_FORMAT_FORMATCOMMAND_H

#include "support/ColoredStream.h"

#include "llvm/ADT/ArrayRef.h"

namespace talvo::format {

/// \p Args: the program name, then the formatter's command line. Returns the
/// exit status.
int formatCommandMain(llvm::ArrayRef<const char *> Args, ColorMode Colors);

} // namespace talvo::format

#endif
