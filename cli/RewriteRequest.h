// The AutoFix selection of the rewrite subcommand.
#ifndef TALVO_CLI_REWRITEREQUEST_H
#define TALVO_CLI_REWRITEREQUEST_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// One code-generation request of an AutoFix. Kinds use the analysis
/// library's AutoFixKind numbering (0 to 17).
struct CodeGenVariant {
  int32_t Kind = 0;
  bool Teams = false;
  /// 0 when the command line makes the variant.
  int32_t CompilerDrivenKind = 0;
  /// The parallel or offloading kind that a SIMD kind is combined with.
  std::optional<int32_t> CombinedKind;
};

struct RewriteRequest {
  std::vector<CodeGenVariant> Variants;
  /// The --explicit-privatization names.
  std::vector<std::string> PrivatizationNames;
  bool CompilerDrivenMode = false;
  bool CommentsDisabled = false;
  bool Verbose = false;
  bool WholeFile = false;  // --all
  bool Everything = false; // --everything
};

} // namespace talvo

#endif
