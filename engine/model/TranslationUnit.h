// What a front end makes of one source file: its functions, directives and
// the messages of its compilation.
#ifndef ZQ_MODEL_TRANSLATIONUNIT_H
#define ZQ_MODEL_TRANSLATIONUNIT_H

#include "model/Check.h"
#include "model/Function.h"
#include "model/Message.h"

#include <memory>
#include <string>
#include <vector>

namespace zq {

/// A directive met in the source (a pragma or a comment directive).
struct DirectiveInfo {
  std::string Text; // the directive without its introducer ("omp parallel for")
  ZQOpaquePosition Where;
  bool FromOperator = false; // a _Pragma, written as such or in a macro the code calls
};

struct TranslationUnit {
  std::string Path; // absolute, normalised
  bool Parsed = false;
  std::vector<std::unique_ptr<ZQOpaqueFunction>> Functions;
  std::vector<DirectiveInfo> Directives;
  // Diagnostics of the compilation, warnings and errors.
  std::vector<ZQOpaqueMessage> Diagnostics;
  // The project's own headers the file includes (absolute paths).
  std::vector<std::string> Includes;
  // Source-level support of the file: 0 none, 1 partial, 2 full.
  int SourceSupport = 2;
  // Checks the source-level detectors found (kept with the model, so that
  // a replayed unit reports them too).
  std::vector<UnitCheck> Checks;

  bool hasErrors() const;
  /// Every scope of the unit in preorder, function by function: the order
  /// in which stored records number them.
  std::vector<ScopeRef> scopesInPreorder() const;
};

} // namespace zq

#endif
