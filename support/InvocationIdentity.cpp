#include "support/InvocationIdentity.h"

#include "support/EngineHandle.h"
#include "support/EngineStrings.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

using namespace llvm;

namespace talvo {

namespace {

/// The hash of the text of an owned string of the library (of "" when there
/// is none), read where the library keeps it.
hash_code hashTakenString(ZQOpaqueString *String) {
  EngineHandle<ZQOpaqueString> Owner(String, libzq_String_dispose);
  const char *Text = String ? libzq_String_getData(String) : nullptr;
  return hash_value(StringRef(Text ? Text : ""));
}

} // namespace

hash_code hashInvocation(ZQOpaqueInvocation *Invocation) {
  // The hash of each text combines as the text itself would.
  SmallVector<hash_code, 4> Inputs;
  for (unsigned I = 0, E = libzq_Invocation_getNumberOfInputs(Invocation);
       I != E; ++I)
    Inputs.push_back(
        hashTakenString(libzq_Invocation_getInput(Invocation, I)));
  hash_code InputsHash = hash_combine_range(Inputs.begin(), Inputs.end());
  return hash_combine(InputsHash, hashTakenString(libzq_Invocation_getDirectory(Invocation)));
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
