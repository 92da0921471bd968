#include "support/InvocationIdentity.h"

#include "support/EngineStrings.h"

#include "llvm/ADT/STLExtras.h"

using namespace llvm;

namespace talvo {

hash_code hashInvocation(ZQOpaqueInvocation *Invocation) {
  std::vector<std::string> Inputs;
  for (unsigned I = 0, E = libzq_Invocation_getNumberOfInputs(Invocation);
       I != E; ++I)
    Inputs.push_back(
        takeEngineString(libzq_Invocation_getInput(Invocation, I))
            .value_or(""));
  hash_code InputsHash = hash_combine_range(Inputs.begin(), Inputs.end());
  std::string Directory =
      takeEngineString(libzq_Invocation_getDirectory(Invocation)).value_or("");
  return hash_combine(InputsHash, Directory);
}

std::vector<std::string> getInvocationCommandLine(ZQOpaqueInvocation *Invocation) {
  std::vector<std::string> Words{
      takeEngineString(libzq_Invocation_getExecutable(Invocation))
          .value_or("")};
  if (std::optional<std::vector<std::string>> Arguments =
          takeEngineStringList(libzq_Invocation_getArgs(Invocation)))
    llvm::append_range(Words, *Arguments);
  return Words;
}

} // namespace talvo
