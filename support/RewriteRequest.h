// The AutoFix selection of a rewrite run: which code-generation variants to
// apply and how.
#ifndef TALVO_SUPPORT_REWRITEREQUEST_H
#define TALVO_SUPPORT_REWRITEREQUEST_H

#include "support/EngineEnums.h"

#include "llvm/ADT/SmallVector.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// One code-generation request of an AutoFix.
struct CodeGenVariant {
  AutoFixKind Kind = AutoFixKind::Unknown;
  bool Teams = true;
  /// The target compiler kind in compiler-driven mode; 0 otherwise.
  int32_t CompilerDrivenKind = 0;
  /// The parallel or offloading kind that a SIMD kind is combined with.
  std::optional<AutoFixKind> CombinedKind;

  bool operator==(const CodeGenVariant &) const = default;
};

struct RewriteRequest {
  llvm::SmallVector<CodeGenVariant, 2> Variants;
  /// The --explicit-privatization names, in order.
  std::vector<std::string> PrivatizationNames;
  bool CompilerDrivenMode = false;
  bool CommentsDisabled = false;
  bool Verbose = false;
  /// --all: rewrite across the whole file.
  bool WholeFile = false;
  /// --everything: every AutoFix of the run.
  bool Everything = false;
};

} // namespace talvo

#endif
