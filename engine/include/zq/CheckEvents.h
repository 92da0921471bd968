/* Checks found by a visit: positions, related code, legacy constructs, AutoFix context. */
#ifndef ZQ_CHECKEVENTS_H
#define ZQ_CHECKEVENTS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
