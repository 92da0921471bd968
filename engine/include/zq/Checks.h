/* Check identifiers, check tags and the checks-visit configuration. */
#ifndef ZQ_CHECKS_H
#define ZQ_CHECKS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
