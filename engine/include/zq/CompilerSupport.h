/* Target-compiler support queries and compiler names. */
#ifndef ZQ_COMPILERSUPPORT_H
#define ZQ_COMPILERSUPPORT_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueInvocation ZQOpaqueInvocation;
typedef struct ZQOpaqueModule ZQOpaqueModule;

/* Whether the invocation's compiler is one the library knows: non-zero yes,
 * 0 no, -1 undetermined. */
ZQ_API int libzq_support_IsCompilerRecognized(ZQOpaqueInvocation *inv);

/* SupportLevel of the invocation's flags: 0 None, 1 Partial, 2 Full. */
ZQ_API int libzq_support_AreRecognizedFlags(ZQOpaqueInvocation *inv);

/* SupportLevel (0 None, 1 Partial, 2 Full) of input i of a module, at source
 * level and at intermediate-representation level. */
ZQ_API int libzq_support_GetInputSourceSupport(ZQOpaqueModule *m, unsigned inputIndex);
ZQ_API int libzq_support_GetInputIRSupport(ZQOpaqueModule *m, unsigned inputIndex);

/* Static display name of a SupportedCompilerKind ("gcc" for 7); "unknown"
 * for a value outside the enumeration. Never null. */
ZQ_API const char *libzq_SupportedCompilerKind_getName(int kind);

ZQ_END_DECLS

#endif
