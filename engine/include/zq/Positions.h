/* Source positions and position lists. */
#ifndef ZQ_POSITIONS_H
#define ZQ_POSITIONS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
