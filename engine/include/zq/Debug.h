/* Bundled library versions and developer debug switches. */
#ifndef ZQ_DEBUG_H
#define ZQ_DEBUG_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
