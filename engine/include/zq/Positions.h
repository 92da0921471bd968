/* Source positions and position lists. */
#ifndef ZQ_POSITIONS_H
#define ZQ_POSITIONS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaquePosition ZQOpaquePosition;
typedef struct ZQOpaquePositionList ZQOpaquePositionList;

/* Non-zero when the position names a place. */
ZQ_API int libzq_Position_isValid(ZQOpaquePosition *p);
/* The absolute, normalised path, owned by the position; null: no file. */
ZQ_API const char *libzq_Position_getFilePath(ZQOpaquePosition *p);
/* 1-based line and column; 0 means none. */
ZQ_API unsigned libzq_Position_getLine(ZQOpaquePosition *p);
ZQ_API unsigned libzq_Position_getColumn(ZQOpaquePosition *p);
/* Byte offset from the start of the file. */
ZQ_API uint64_t libzq_Position_getFileOffset(ZQOpaquePosition *p);
ZQ_API void libzq_Position_dispose(ZQOpaquePosition *p);

ZQ_API unsigned libzq_PositionList_size(ZQOpaquePositionList *l);
/* A new owned copy on every call (libzq_Position_dispose); null when out of
 * range. */
ZQ_API ZQOpaquePosition *libzq_PositionList_get(ZQOpaquePositionList *l,
                                                unsigned i);
/* The list's own position, borrowed: valid while the list lives, never
 * disposed; null when out of range. */
ZQ_API ZQOpaquePosition *libzq_PositionList_at(ZQOpaquePositionList *l,
                                               unsigned i);
ZQ_API void libzq_PositionList_dispose(ZQOpaquePositionList *l);

ZQ_END_DECLS

#endif
