// The argument of the module-report and module-result events of a visit:
// the module and its report, both borrowed from the library for the event.
#ifndef TALVO_SUPPORT_MODULERESULT_H
#define TALVO_SUPPORT_MODULERESULT_H

#include "support/EngineHandle.h"

#include "zq/Modules.h"

namespace talvo {

struct ModuleResult {
  EngineHandle<ZQOpaqueModule> module;
  EngineHandle<ZQOpaqueModuleReport> report;
};

} // namespace talvo

#endif
