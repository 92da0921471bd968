// Turns the parsed command line into the action that main runs.
#ifndef TALVO_DRIVER_ACTIONFACTORY_H
#define TALVO_DRIVER_ACTIONFACTORY_H

#include "driver/VisitAction.h"

#include <memory>

namespace talvo {

/// Empty when the subcommand has no action (yet).
std::unique_ptr<VisitAction> createAction(Tool &TheTool,
                                          OutputStreams &MainStreams,
                                          VisitConfiguration &Configuration,
                                          TargetCompilerCache &Compilers);

} // namespace talvo

#endif
