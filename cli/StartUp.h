// The start of every run: createTool.
#ifndef TALVO_CLI_STARTUP_H
#define TALVO_CLI_STARTUP_H

#include "cli/Tool.h"

#include <memory>
#include <variant>

namespace talvo {

/// Prepares the process, parses the command line and builds the Tool, or
/// gives the exit status of a run that ends during start-up.
std::variant<std::unique_ptr<Tool>, int> createTool(int Argc,
                                                    const char *const *Argv);

} // namespace talvo

#endif
