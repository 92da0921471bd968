/*
 * Keeps one function-local static record, which callers fill as the run proceeds; the
 * namespace-scope reference forces its construction early. An invocation is entered and left as a
 * unit: its three optionals are set together and cleared together.
 */
#include "support/CrashContext.h"

using namespace llvm;

namespace talvo {

namespace {
// Created before main, so that a crash at any time finds it.
[[maybe_unused]] CrashContext &InitialContext = CrashContext::get();
} // namespace

CrashContext &CrashContext::get() {
  static CrashContext Context;
  return Context;
}

void CrashContext::setToolArguments(ArrayRef<StringRef> Words) {
  toolArguments.emplace(Words.begin(), Words.end());
}

// The swap hands the previous value back, so a second call with the same variable restores it.
void CrashContext::exchangeAnalyzedFiles(
    std::optional<std::vector<std::string>> &Words) {
  std::swap(excludeCommandLine, Words);
}

void CrashContext::enterInvocation(int32_t Language,
                                   std::vector<std::string> Arguments,
                                   std::vector<std::string> Inputs) {
  invocationLanguage = Language;
  invocationArguments = std::move(Arguments);
  invocationInputs = std::move(Inputs);
}

void CrashContext::leaveInvocation() {
  invocationLanguage.reset();
  invocationArguments.reset();
  invocationInputs.reset();
}

} // namespace talvo
