// The analysis project with its incremental database, and one project visit
// through the analysis library.
#ifndef TALVO_DRIVER_PROJECTVISIT_H
#define TALVO_DRIVER_PROJECTVISIT_H

#include "driver/VisitAction.h"

namespace talvo {

class ParsedArguments;

/// Creates the action's project and opens or creates its database; false
/// after reporting a database that cannot be used.
bool openProjectDatabase(VisitAction &Action);

/// One library visit over the configurations; false when the library or the
/// visitor's end hook fails.
bool visitProject(llvm::ArrayRef<ModuleConfigHandle *> All,
                  llvm::ArrayRef<ModuleConfigHandle *> Selected, bool Visit,
                  ParsedArguments &Arguments, OutputStreams &Streams,
                  VisitorPtr Visitor, VisitConfiguration &Configuration,
                  ZQOpaqueProject *Project, ZQOpaqueCheckIDList *CheckIds,
                  bool Dump);

} // namespace talvo

#endif
