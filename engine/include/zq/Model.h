/* Functions, scopes, identifiers, variables, types, analyses and used variables. */
#ifndef ZQ_MODEL_H
#define ZQ_MODEL_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
