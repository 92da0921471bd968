/* Modules and module reports. Both are borrowed from visit events. */
#ifndef ZQ_MODULES_H
#define ZQ_MODULES_H

#include "zq/Checks.h"
#include "zq/Common.h"
#include "zq/Messages.h"
#include "zq/Strings.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueModule ZQOpaqueModule;
typedef struct ZQOpaqueModuleReport ZQOpaqueModuleReport;

/* ModuleCacheStatus */
enum {
  ZQ_CACHE_DONE = 0,
  ZQ_CACHE_CACHED = 1,
  ZQ_CACHE_NEW = 2,
  ZQ_CACHE_COMPILER_FLAGS_CHANGED = 3,
  ZQ_CACHE_INPUT_FILE_CHANGED = 4,
  ZQ_CACHE_INCLUDED_FILE_CHANGED = 5,
  ZQ_CACHE_MODULE_DEPENDENCY_CHANGED = 6,
  ZQ_CACHE_INTERNAL_DATABASE_ERROR = 7
};

/* Module error kinds of a report */
enum {
  ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES = 0,
  ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES = 1,
  ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES = 2,
  ZQ_MODULE_ERROR_CHECK_ERRORS = 3,
  ZQ_MODULE_ERROR_HANDLED = 4,
  ZQ_MODULE_ERROR_DATABASE = 5,
  ZQ_MODULE_ERROR_COMPILATION = 6
};

ZQ_API int libzq_Module_getCacheStatus(ZQOpaqueModule *m);
/* Nanoseconds spent reading or parsing the module's inputs and finding their
   checks, on whichever thread did it; 0 for a null module. */
ZQ_API uint64_t libzq_Module_getPreparationTime(ZQOpaqueModule *m);
/* A new owned list of the module's messages. */
ZQ_API ZQOpaqueMessageList *libzq_Module_getMessages(ZQOpaqueModule *m);

ZQ_API int libzq_ModuleReport_getErrorKind(ZQOpaqueModuleReport *r);
/* For a result that takes the place of the module (a failed compilation,
   missing modules): nanoseconds spent preparing its inputs; 0 otherwise. */
ZQ_API uint64_t libzq_ModuleReport_getPreparationTime(ZQOpaqueModuleReport *r);
/* Owned lists of missing Fortran modules and of their providers (same
 * order), or null when the report names none. */
ZQ_API ZQOpaqueStringList *
libzq_ModuleReport_getProblematicFortranModules(ZQOpaqueModuleReport *r);
ZQ_API ZQOpaqueStringList *
libzq_ModuleReport_getProblematicFortranModulesProviders(
    ZQOpaqueModuleReport *r);
/* A new owned list of the error checks that prevented the module (error
 * kind 3); empty for other reports. */
ZQ_API ZQOpaqueCheckIDList *
libzq_ModuleReport_getErrorCheckIDs(ZQOpaqueModuleReport *r);
/* A new owned list of the report's messages. */
ZQ_API ZQOpaqueMessageList *
libzq_ModuleReport_getMessages(ZQOpaqueModuleReport *r);
/* Owned string with what the compilation printed, or null. */
ZQ_API ZQOpaqueString *libzq_ModuleReport_getOutput(ZQOpaqueModuleReport *r);

ZQ_END_DECLS

#endif
