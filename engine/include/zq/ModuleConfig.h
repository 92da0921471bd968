/* Module configurations, invocations and source files. */
#ifndef ZQ_MODULECONFIG_H
#define ZQ_MODULECONFIG_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
