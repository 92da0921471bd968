/* Owned strings and string lists. */
#ifndef ZQ_STRINGS_H
#define ZQ_STRINGS_H

#include "zq/Common.h"

/* Gives callers read access to text the library hands out as opaque handles, each released by the
   dispose function of its own type. */
ZQ_BEGIN_DECLS

typedef struct ZQOpaqueString ZQOpaqueString;
typedef struct ZQOpaqueStringList ZQOpaqueStringList;

ZQ_API const char *libzq_String_getData(ZQOpaqueString *s);
ZQ_API void libzq_String_dispose(ZQOpaqueString *s);
ZQ_API unsigned libzq_StringList_size(ZQOpaqueStringList *l);
/* The result is a plain character pointer, not a ZQOpaqueString, so it does not go to
   libzq_String_dispose. */
ZQ_API const char *libzq_StringList_get(ZQOpaqueStringList *l, unsigned i);
ZQ_API void libzq_StringList_dispose(ZQOpaqueStringList *l);

ZQ_END_DECLS

#endif
