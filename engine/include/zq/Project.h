/* Projects and the project visit with its events and callbacks. */
#ifndef ZQ_PROJECT_H
#define ZQ_PROJECT_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

ZQ_END_DECLS

#endif
