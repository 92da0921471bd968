// Environment variables, host and user.
#ifndef TALVO_SUPPORT_ENVIRONMENT_H
#define TALVO_SUPPORT_ENVIRONMENT_H

#include "llvm/ADT/StringRef.h"

namespace talvo {

/// True when the variable is set to a non-empty value.
bool isEnvVarSet(llvm::StringRef Name);

} // namespace talvo

#endif
