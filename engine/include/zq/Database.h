/* The incremental analysis database of a project. */
#ifndef ZQ_DATABASE_H
#define ZQ_DATABASE_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
