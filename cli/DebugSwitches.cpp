// Passing the developer debug options to the analysis library.
#include "cli/ParsedArguments.h"
#include "support/NamedTimer.h"

#include "zq/Debug.h"

#include "llvm/Option/Arg.h"

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

namespace {

/// The values as a null-terminated array of C strings into Values.
std::vector<const char *> toCStrings(const std::vector<std::string> &Values) {
  // The pointers refer to the strings inside Values, so the result is usable only while Values
  // lives unchanged.
  std::vector<const char *> Result;
  // One slot more than the strings, for the closing null.
  Result.reserve(Values.size() + 1);
  for (const std::string &Value : Values)
    Result.push_back(Value.c_str());
  Result.push_back(nullptr);
  return Result;
}

// LLVM's parser replaces an alias by its target option and keeps the written form as the
// argument's alias. An argument written without an alias therefore gives false.
bool isWrittenAs(const Arg *A, OptionID Spelling) {
  const Arg *Alias = A->getAlias();
  return Alias && Alias->getOption().getID() ==
                      static_cast<unsigned>(Spelling);
}

} // namespace

void ParsedArgumentsData::applyDebugSwitches() {
  SmallVector<Arg *, 4> DebugArgs = getAllArgs(OptionID::DebugEq);
  if (!DebugArgs.empty()) {
    getGlobalTimer().printSamples = true;
    bool Test = false;
    for (const Arg *A : DebugArgs)
      Test |= isWrittenAs(A, OptionID::TestEq);
    // A named local, because the array passed below points into these strings during the call.
    std::vector<std::string> Types = getAllArgValues(OptionID::DebugEq);
    libzq_debug_EnableDebug(toCStrings(Types).data(), Test ? 1 : 0);
  }
  bool View = getLastArg(OptionID::ViewKernels) != nullptr;
  bool Dot = getLastArg(OptionID::DotKernels) != nullptr;
  // Either option turns the kernels' dot output on; when both are given, View wins and 1 is
  // passed.
  if (View || Dot)
    libzq_debug_EnableDotKernels(View ? 1 : 0);
  if (getLastArg(OptionID::Stats))
    libzq_debug_EnableStats();
  if (getLastArg(OptionID::VerifyEq)) {
    std::vector<std::string> Modules = getAllArgValues(OptionID::VerifyEq);
    libzq_debug_EnableVerification(toCStrings(Modules).data());
  }
}

} // namespace talvo
