// Recognising directive comments (!$omp, c$acc, !dir$, the conditional
// compilation sentinel and the prefixes a style adds or disables).
#ifndef TALVO_FORMAT_COMMENTDIRECTIVE_H
#define TALVO_FORMAT_COMMENTDIRECTIVE_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo::format {

enum class DirectiveOrigin : uint8_t { BuiltIn = 0, Style = 1, Disabled = 2 };

struct DirectiveMatch {
  /// The prefix as written in the list it came from (built-ins lower case).
  llvm::StringRef prefix;
  DirectiveOrigin origin = DirectiveOrigin::BuiltIn;
};

/// The directive prefix a comment starts with, if any. Disabled prefixes are
/// tried first, then the style's own, both with letter case; then the
/// built-in ones without. In fixed form the comment may start with C, c or
/// * as well as !, and column 6 decides only between initial and
/// continuation lines.
std::optional<DirectiveMatch>
matchCommentDirective(llvm::StringRef Comment,
                      llvm::ArrayRef<std::string> CommentPrefixes,
                      bool FreeForm,
                      llvm::ArrayRef<std::string> DisabledPrefixes);

} // namespace talvo::format

#endif
