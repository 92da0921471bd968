/* Compilation databases and their entries. */
#ifndef ZQ_COMPILATIONDB_H
#define ZQ_COMPILATIONDB_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
