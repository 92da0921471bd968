// One compiler run of the compiler-efficiency analysis: the compiler, what
// its vectorization reports said and how the runs went.
#ifndef TALVO_COMPILERS_COMPILERRUNRESULT_H
#define TALVO_COMPILERS_COMPILERRUNRESULT_H

#include "compilers/VectorizationReportMaps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct TargetCompilerInfo;

struct CompilerRunResult {
  explicit CompilerRunResult(const TargetCompilerInfo &Compiler)
      : compiler(&Compiler) {}

  /// Borrowed from the run's compiler store.
  const TargetCompilerInfo *compiler;
  /// The failure output of the compiles, appended run after run.
  std::string output;
  /// Number of failed compiles.
  uint64_t failures = 0;
  /// One entry per failed compile: the files it compiled and why it failed.
  struct Failure {
    std::string files;
    std::string reason;
  };
  std::vector<Failure> failedCompiles;
  /// The command line of the first successful compile.
  std::string commandLine;
  /// Statuses and messages of every compile; later reports replace earlier
  /// ones position by position.
  VectorizationReportMaps maps;
  /// Set once a compile with report arguments was started.
  bool attempted = false;
  /// How reports name the run: "<compiler> with current optimization
  /// level", and its column title, "Current".
  std::optional<std::string> label;
  std::optional<std::string> shortLabel;
};

} // namespace talvo

#endif
