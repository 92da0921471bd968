#include "support/Environment.h"

#include <cstdlib>
#include <string>

using namespace llvm;

namespace talvo {

bool isEnvVarSet(StringRef Name) {
  const char *Value = std::getenv(std::string(Name).c_str());
  return Value && *Value;
}

} // namespace talvo
