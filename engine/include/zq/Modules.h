/* Modules and module reports. */
#ifndef ZQ_MODULES_H
#define ZQ_MODULES_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
