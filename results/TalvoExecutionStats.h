// The run-wide counters of an analysis action.
#ifndef TALVO_RESULTS_TALVOEXECUTIONSTATS_H
#define TALVO_RESULTS_TALVOEXECUTIONSTATS_H

#include "compilers/SourceLanguage.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringSet.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace talvo {

struct ExecutionInfo;

struct FileCounts {
  uint32_t failed = 0;
  uint32_t analyzed = 0;
};

/// Names without repetition, in first-insertion order.
struct UniqueNameList {
  /// False when the name was already there.
  bool insert(llvm::StringRef Name);

  llvm::StringSet<> set;
  llvm::SmallVector<std::string, 1> names;
};

struct MissingModules {
  /// Not provided anywhere in the project.
  UniqueNameList missingExternal;
  /// Failed to compile, leaving transitive dependencies missing.
  UniqueNameList failingInternal;
  /// Provided, but not found where needed.
  UniqueNameList unreachableInternal;
};

struct MissingExternalExample {
  std::string invocationFile;
  std::string moduleName;
};

struct FailedToCompileExample {
  std::string providerFile;
  std::string moduleName;
};

struct UnreachableInternalExample {
  std::string invocationFile;
  std::string moduleName;
  std::string provider;
  std::string compilerInvocation;
};

/// The first example of each kind of dependency failure.
struct DependencyFailureExamples {
  std::optional<MissingExternalExample> missingExternal;
  std::optional<FailedToCompileExample> failedToCompile;
  std::optional<UnreachableInternalExample> unreachableInternal;
};

struct TalvoExecutionStats {
  explicit TalvoExecutionStats(const ExecutionInfo &Info) : executionInfo(Info) {}

  uint32_t countAllFiles() const;
  uint32_t countAnalyzedFiles() const;
  uint32_t countFailedFiles() const;

  std::map<SourceLanguage, FileCounts> filesByLanguage;
  uint32_t invocationsWithMissingDependencies = 0;
  MissingModules missingModules;
  uint32_t dependenciesVisited = 0;
  uint32_t dependencyInvocations = 0;
  uint32_t modulesReusedFromCache = 0;
  uint32_t functionsCompiled = 0;
  uint32_t functionsNotCompiled = 0;
  uint32_t loopsFullySupported = 0;
  uint32_t loopsNotFullySupported = 0;
  uint32_t checksReported = 0;
  uint32_t sourceLines = 0;
  const ExecutionInfo &executionInfo;
  DependencyFailureExamples dependencyFailureExamples;
};

} // namespace talvo

#endif
