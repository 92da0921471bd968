// What the crash callbacks need to know about the run, kept up to date as
// the run goes on: they cannot ask the rest of the program when it crashes.
#ifndef TALVO_SUPPORT_CRASHCONTEXT_H
#define TALVO_SUPPORT_CRASHCONTEXT_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

class CrashContext {
public:
  /// The one context of the process.
  static CrashContext &get();

  /// Replaces the tool's own command-line words (program first, nothing
  /// after "--") by copies of Words.
  void setToolArguments(llvm::ArrayRef<llvm::StringRef> Words);

  /// Swaps the exclusion command line with Words, presence included.
  void exchangeAnalyzedFiles(std::optional<std::vector<std::string>> &Words);

  /// Records the compiler invocation under analysis: its language family
  /// (0 C or C++, 1 Fortran), its arguments without the compiler and
  /// without the inputs, and its input paths.
  void enterInvocation(int32_t Language, std::vector<std::string> Arguments,
                       std::vector<std::string> Inputs);
  /// Forgets the invocation under analysis.
  void leaveInvocation();

  std::optional<int32_t> invocationLanguage;
  std::optional<std::vector<std::string>> invocationArguments;
  std::optional<std::vector<std::string>> invocationInputs;
  std::optional<std::vector<std::string>> toolArguments;
  std::optional<std::vector<std::string>> excludeCommandLine;
};

} // namespace talvo

#endif
