// The analyzer configuration file .talvo-analyzer.
#ifndef TALVO_CLI_ANALYZERCONFIGFILE_H
#define TALVO_CLI_ANALYZERCONFIGFILE_H

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace talvo {

/// The file name, looked up in the working directory only.
inline constexpr llvm::StringLiteral AnalyzerConfigFileName = ".talvo-analyzer";

struct AnalyzerConfig {
  uint64_t Version = 1;
  /// Extra command-line words; before a "--" word tool words, after it
  /// compiler words.
  std::optional<std::string> ExtraArgs;
};

struct AnalyzerConfigError {
  enum Kind : int32_t { NotFound = 0, ReadFailed = 1, Invalid = 2 };
  Kind ErrorKind;
  std::string Text;
};

using AnalyzerConfigResult = std::variant<AnalyzerConfig, AnalyzerConfigError>;

AnalyzerConfigResult readAnalyzerConfigFile(llvm::StringRef FileName);

} // namespace talvo

#endif
