/* Code generation and rewrite sets. */
#ifndef ZQ_CODEGEN_H
#define ZQ_CODEGEN_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
