/* Target-compiler support queries and compiler names. */
#ifndef ZQ_COMPILERSUPPORT_H
#define ZQ_COMPILERSUPPORT_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
