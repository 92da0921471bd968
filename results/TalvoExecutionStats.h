// What a run analysed and what it could not, counted over the whole visit:
// the run summary and the reports read it.
#ifndef TALVO_RESULTS_TALVOEXECUTIONSTATS_H
#define TALVO_RESULTS_TALVOEXECUTIONSTATS_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/StringSet.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace talvo {

struct ExecutionInfo;

struct FileCounts {
  uint32_t failed = 0;
  uint32_t analyzed = 0;
};

/// Texts in first-seen order, each once.
class OrderedTextSet {
public:
  /// False when the text was there already.
  bool insert(llvm::StringRef Text) {
    if (!seen.insert(Text).second)
      return false;
    texts.push_back(Text.str());
    return true;
  }
  bool empty() const { return texts.empty(); }
  size_t size() const { return texts.size(); }
  const llvm::SmallVector<std::string, 1> &getTexts() const { return texts; }
  auto begin() const { return texts.begin(); }
  auto end() const { return texts.end(); }

private:
  llvm::StringSet<> seen;
  llvm::SmallVector<std::string, 1> texts;
};

struct ModuleProblems {
  OrderedTextSet missingExternalModules;
  OrderedTextSet failingInternalModules;
  OrderedTextSet unreachableInternalModules;
};

struct TalvoExecutionStats {
  explicit TalvoExecutionStats(const ExecutionInfo &Info)
      : executionInfo(Info) {}

  std::map<SourceLanguage, FileCounts> filesByLanguage;
  uint32_t invocationsWithMissingModules = 0;
  ModuleProblems moduleProblems;
  uint32_t dependencyGenerations = 0;
  uint32_t dependencyInvocations = 0;
  uint32_t cachedModules = 0;
  uint32_t compiledFunctions = 0;
  uint32_t uncompiledFunctions = 0;
  uint32_t fullySupportedLoops = 0;
  uint32_t otherLoops = 0;
  uint32_t checkCount = 0;
  uint32_t linesOfCode = 0;
  const ExecutionInfo &executionInfo;
  /// {the display text of the invocation's files, the module name}.
  std::optional<std::pair<std::string, std::string>> firstMissingExternal;
  /// {providing file, module name}.
  std::optional<std::pair<std::string, std::string>> firstMissingInternal;

  uint32_t countAnalyzedFiles() const;
  uint32_t countFailedFiles() const;
  uint32_t countAllFiles() const;
};

} // namespace talvo

#endif
