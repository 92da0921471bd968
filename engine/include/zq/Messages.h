/* Messages and message lists. */
#ifndef ZQ_MESSAGES_H
#define ZQ_MESSAGES_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
