// The identity of a compiler invocation: its input paths in order and its
// working directory. Flags and the compiler take no part, so the driver can
// count and skip invocations that repeat.
#ifndef TALVO_SUPPORT_INVOCATIONIDENTITY_H
#define TALVO_SUPPORT_INVOCATIONIDENTITY_H

#include "zq/ModuleConfig.h"

#include "llvm/ADT/Hashing.h"

#include <string>
#include <vector>

namespace talvo {

llvm::hash_code hashInvocation(ZQOpaqueInvocation *Invocation);

/// The invocation's compiler executable (empty when the library names
/// none), then its arguments.
std::vector<std::string> getInvocationCommandLine(ZQOpaqueInvocation *Invocation);

} // namespace talvo

#endif
