/* The C interface of libzq.so.0, the analysis library of talvo.
 * Every function has the prefix libzq_ and every handle type the prefix
 * ZQOpaque. Each area of the interface has its own header. */
#ifndef ZQ_ZQ_H
#define ZQ_ZQ_H

#include "zq/Common.h"
#include "zq/Strings.h"
#include "zq/Project.h"
#include "zq/Database.h"
#include "zq/CompilationDB.h"
#include "zq/ModuleConfig.h"
#include "zq/Checks.h"
#include "zq/CheckEvents.h"
#include "zq/Messages.h"
#include "zq/Positions.h"
#include "zq/Modules.h"
#include "zq/Model.h"
#include "zq/CodeGen.h"
#include "zq/CompilerSupport.h"
#include "zq/Debug.h"

#endif
