/* Messages and message lists. */
#ifndef ZQ_MESSAGES_H
#define ZQ_MESSAGES_H

#include "zq/Common.h"
#include "zq/Positions.h"
#include "zq/Strings.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueMessage ZQOpaqueMessage;
typedef struct ZQOpaqueMessageList ZQOpaqueMessageList;

/* MessageSeverity */
enum {
  ZQ_SEVERITY_NONE = 0,
  ZQ_SEVERITY_VERBOSE = 1,
  ZQ_SEVERITY_INFO = 2,
  ZQ_SEVERITY_WARNING = 3,
  ZQ_SEVERITY_ERROR = 4,
  ZQ_SEVERITY_FATAL = 5
};

ZQ_API unsigned libzq_MessageList_size(ZQOpaqueMessageList *l);
/* Borrowed: the list owns its messages. Null when out of range. */
ZQ_API ZQOpaqueMessage *libzq_MessageList_get(ZQOpaqueMessageList *l,
                                              unsigned i);
ZQ_API void libzq_MessageList_dispose(ZQOpaqueMessageList *l);

ZQ_API unsigned libzq_Message_Locations_count(ZQOpaqueMessage *m);
/* A new owned position (libzq_Position_dispose); null when out of range. */
ZQ_API ZQOpaquePosition *libzq_Message_Locations_get(ZQOpaqueMessage *m,
                                                     unsigned i);
/* Owned string, or null when the message has no text. */
ZQ_API ZQOpaqueString *libzq_Message_getDefaultDescription(ZQOpaqueMessage *m);
/* MessageSeverity, 0 to 5. */
ZQ_API int libzq_Message_getSeverity(ZQOpaqueMessage *m);
/* The library's message identifier. */
ZQ_API int libzq_Message_getId(ZQOpaqueMessage *m);
/* The unsupported feature that a message identifier stands for; 0: none. */
ZQ_API int libzq_Message_getUnsupportedFeature(int messageId);
/* Static description of an unsupported feature, or null. */
ZQ_API const char *libzq_UnsupportedFeature_getDescription(int ufId);

ZQ_END_DECLS

#endif
