/* Bundled library versions and developer debug switches. */
#ifndef ZQ_DEBUG_H
#define ZQ_DEBUG_H

#include "zq/Common.h"
#include "zq/Strings.h"

ZQ_BEGIN_DECLS

/* Owned list of "name version" lines naming the libraries built into this
 * library. */
ZQ_API ZQOpaqueStringList *libzq_GetBundledLibrariesNamesAndVersions(void);

/* Switches on console debug output of the given types (a NULL-terminated
 * list; an empty list means every type). test != 0 sends it to standard
 * output. Process-wide; called before any visit. */
ZQ_API void libzq_debug_EnableDebug(const char *const *types, int test);

/* Writes the kernel graph as a temporary DOT file; view != 0 also opens it. */
ZQ_API void libzq_debug_EnableDotKernels(int view);

/* Switches on the library's statistics. */
ZQ_API void libzq_debug_EnableStats(void);
/* Brings a loop scope into its normalised form ([lower, upper) with a
   step); 0 when the scope is normalised (or is not a loop), 1 when the loop
   is not countable, -1 without a scope. Debug type "normalize" prints the
   form on standard error. */
typedef struct ZQOpaqueScope ZQOpaqueScope;
ZQ_API int libzq_debug_NormalizeScope(ZQOpaqueScope *s);

/* Verifies the named internal modules (a NULL-terminated list). */
ZQ_API void libzq_debug_EnableVerification(const char *const *modules);

ZQ_END_DECLS

#endif
