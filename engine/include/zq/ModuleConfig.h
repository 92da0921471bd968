/* Module configurations, invocations and source files. */
#ifndef ZQ_MODULECONFIG_H
#define ZQ_MODULECONFIG_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueModuleConfig ZQOpaqueModuleConfig;
typedef struct ZQOpaqueInvocation ZQOpaqueInvocation;
typedef struct ZQOpaqueString ZQOpaqueString;
typedef struct ZQOpaqueStringList ZQOpaqueStringList;

/* SourceLanguage */
enum {
  ZQLanguage_C = 0,
  ZQLanguage_Cxx = 1,
  ZQLanguage_Fortran = 2,
  ZQLanguage_Other = 3
};

/* One compiler invocation to analyse: the command words (compiler first) and
 * the working directory (null = the process's). `reserved` must be null. */
ZQ_API ZQOpaqueModuleConfig *libzq_ModuleConfig_create(const char *const *words,
                                                       unsigned count,
                                                       const char *directory,
                                                       int devMode,
                                                       void *reserved);
ZQ_API void libzq_ModuleConfig_dispose(ZQOpaqueModuleConfig *c);
/* Borrowed from the configuration; null when the words compile nothing. */
ZQ_API ZQOpaqueInvocation *libzq_ModuleConfig_getInvocation(ZQOpaqueModuleConfig *c);
/* Owned: every word the configuration was created with. */
ZQ_API ZQOpaqueStringList *libzq_ModuleConfig_getArguments(ZQOpaqueModuleConfig *c);

/* Owned: the arguments without the compiler executable. */
ZQ_API ZQOpaqueStringList *libzq_Invocation_getArgs(ZQOpaqueInvocation *inv);
ZQ_API ZQOpaqueString *libzq_Invocation_getExecutable(ZQOpaqueInvocation *inv);
ZQ_API ZQOpaqueString *libzq_Invocation_getDirectory(ZQOpaqueInvocation *inv);
ZQ_API unsigned libzq_Invocation_getNumberOfInputs(ZQOpaqueInvocation *inv);
/* Input i as the command line gives it. */
ZQ_API ZQOpaqueString *libzq_Invocation_getInput(ZQOpaqueInvocation *inv, unsigned i);
ZQ_API int libzq_Invocation_getLanguage(ZQOpaqueInvocation *inv);
/* Owned: the optimisation flags of the command, in order, for a
 * SupportedCompilerKind; null when there are none. */
ZQ_API ZQOpaqueStringList *libzq_Invocation_getOptimizationFlags(ZQOpaqueInvocation *inv,
                                                                 int compilerKind);
/* -1 undetermined, 0 no, 1 yes. */
ZQ_API int libzq_Invocation_hasOmpVectorizationOption(ZQOpaqueInvocation *inv);
ZQ_API int libzq_Invocation_isDependency(ZQOpaqueInvocation *inv);
ZQ_API int libzq_Invocation_providesAnyModule(ZQOpaqueInvocation *inv);

/* The SourceLanguage of a file, from its extension. */
ZQ_API int libzq_File_getLanguage(const char *path);

ZQ_END_DECLS

#endif
