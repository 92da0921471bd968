// Directive AutoFixes of loops: OpenMP (parallel for, taskloop, simd,
// target), OpenACC and compiler vectorisation pragmas, with the data-scoping
// clauses of the loop's analysis.
#ifndef ZQ_CODEGEN_DIRECTIVEGENERATOR_H
#define ZQ_CODEGEN_DIRECTIVEGENERATOR_H

#include "model/Analysis.h"
#include "model/Check.h"
#include "model/Rewrite.h"

#include <memory>
#include <string>
#include <vector>

struct ZQOpaqueCodeGenConfig {
  int Kind = 0; // AutoFixKind
  zq::ScopeRef Loop;
  std::vector<ZQOpaqueUsedVariable> Variables;
  ZQOpaqueScopeInsight Insight;
  bool Comments = true;
  bool Teams = true;
  int CompilerKind = 0;
  bool GnuFortran = false; // the loop's command compiles with GNU Fortran
  std::vector<std::string> ExplicitPrivate; // names to privatise explicitly
  // The loop's file as the caller read it, shared by the configurations of
  // one loop; read from the file when null.
  std::shared_ptr<const std::string> SourceText;
  // A Fortran modernisation fix, worked out with its check.
  std::optional<ZQOpaqueCheckFix> Fix;
};

struct ZQOpaqueCodeGenerator {
  std::string Path; // the file the edits change
  std::vector<zq::Edit> Edits;
  std::vector<ZQOpaqueMessage> Messages;
  int MinimumVersion = 0;
  int IncompleteActions = 0;
};

namespace zq {

/// A configuration for an AutoFix of the given kind on an analysed loop.
std::unique_ptr<ZQOpaqueCodeGenConfig> makeCodeGenConfig(const ZQOpaqueAnalysis &A, int Kind);

/// Generates the code a configuration asks for.
std::unique_ptr<ZQOpaqueCodeGenerator> generateCode(const ZQOpaqueCodeGenConfig &Config);

/// The text of an incomplete-action bit, or null.
const char *describeIncompleteAction(int Bit);

} // namespace zq

#endif
