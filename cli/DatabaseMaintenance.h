// diagnose --dump-db and --prune-db: maintenance of the analysis database.
#ifndef TALVO_CLI_DATABASEMAINTENANCE_H
#define TALVO_CLI_DATABASEMAINTENANCE_H

#include "cli/ParsedArguments.h"

#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {

/// Lists the database of --db on standard output; gives the exit status.
int dumpDatabase(ParsedArgumentsData &Data, llvm::raw_ostream &Err);

/// Keeps the \p Keep newest executions of the database of --db; gives the
/// exit status.
int pruneDatabase(uint32_t Keep, ParsedArgumentsData &Data,
                  llvm::raw_ostream &Err);

} // namespace talvo

#endif
