// Typed views of the parsed command line, one per consumer, so that each
// consumer asks only the questions that concern it. A view keeps the address
// of the run's ParsedArguments, which outlives it, and owns nothing.
#ifndef TALVO_CLI_ARGUMENTOPTIONS_H
#define TALVO_CLI_ARGUMENTOPTIONS_H

#include "cli/ParsedArguments.h"
#include "support/SourceLanguage.h"
#include "support/TalvoFilter.h"

#include "llvm/ADT/ArrayRef.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

class ArgumentOptions {
public:
  explicit ArgumentOptions(ParsedArguments &Arguments) : Arguments(&Arguments) {}
  virtual ~ArgumentOptions();

protected:
  ParsedArgumentsData &data() const { return Arguments->data(); }

  ParsedArguments *Arguments;
};

/// What the visit looks at.
class VisitationOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool includesInnerLoops() const;
  /// A check selection lists check identifiers or excluded identifiers.
  bool hasCheckIdSelection() const;
  FloatingPointPrecision getFloatingPointPrecision() const;
  /// The --lang languages; empty means all.
  llvm::ArrayRef<SourceLanguage> getLanguages() const;
  llvm::ArrayRef<TalvoFilter> getInputFilters() const;
  llvm::ArrayRef<TalvoFilter> getExcludeFilters() const;
  bool analyzesIncludedFiles() const;
  /// The check selection and the level limit, for isCheckEnabled.
  const CheckSelection *getCheckSelection() const;
  std::optional<int32_t> getMaximumLevel() const;
};

class AnalysisOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  /// The --temporary values.
  llvm::ArrayRef<llvm::StringRef> getTemporaries() const;
};

class RewritingOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  /// --brief is absent.
  bool isDetailed() const;
  std::optional<std::string> getOutputFile() const;
  bool isInPlace() const;
  bool commentsDisabled() const;
  /// Valid for rewrite after validation.
  RewriteRequest getRewriteRequest() const;
  bool isEverything() const;
};

class DatascopingOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  /// Multi when --openmp was not given.
  OpenMPParadigm getOpenMPParadigm() const;
};

class MemoryFootprintOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool isVerbose() const;
};

class CompilersSupportOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool showMessages() const;
};

class ProjectStatsOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool isConcise() const;
};

class ReportOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool isHttpServerEnabled() const;
};

class RoiOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  int32_t getDeveloperCostPerYear() const;
  int32_t getDeveloperHoursPerYear() const;
  float getCheckerEffort() const;
  bool usesDefaultParameters() const;
  bool showsBreakdown() const;
  bool showsCheckers() const;
};

class ScreeningReportOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool isVerbose() const;
  bool hasCheckIdFilter() const;
};

class DevelopmentOptions : public ArgumentOptions {
public:
  using ArgumentOptions::ArgumentOptions;

  bool forcesNormalization() const;
};

} // namespace talvo

#endif
