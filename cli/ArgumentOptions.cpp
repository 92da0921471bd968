/*
 * Answers each question about the command line from the parsed arguments that data() returns,
 * without parsing anything itself. Some switches are looked up as arguments, where presence alone
 * counts; other settings are stored values, with a default applied here when they are optional and
 * unset.
 */
#include "cli/ArgumentOptions.h"

using namespace llvm;

namespace talvo {

ArgumentOptions::~ArgumentOptions() = default;

bool VisitationOptions::includesInnerLoops() const { return data().InnerLoops; }

// A selection whose two lists are both empty counts as none here, although getCheckSelection still
// returns it.
bool VisitationOptions::hasCheckIdSelection() const {
  const std::optional<CheckSelection> &Checks = data().Checks;
  return Checks && (!Checks->checkIds.empty() || !Checks->excludedIds.empty());
}

FloatingPointPrecision VisitationOptions::getFloatingPointPrecision() const {
  return data().Precision;
}

// Without inputs the result is empty, as for both filter lists below; otherwise it is a view that
// does not own its elements.
ArrayRef<SourceLanguage> VisitationOptions::getLanguages() const {
  if (!data().Inputs)
    return {};
  return data().Inputs->languages;
}

ArrayRef<TalvoFilter> VisitationOptions::getInputFilters() const {
  if (!data().Inputs)
    return {};
  return data().Inputs->inputFilters;
}

ArrayRef<TalvoFilter> VisitationOptions::getExcludeFilters() const {
  if (!data().Inputs)
    return {};
  return data().Inputs->excludeFilters;
}

bool VisitationOptions::analyzesIncludedFiles() const {
  return data().getLastArg(OptionID::AnalyzeIncludedFiles) != nullptr;
}

// Null means that no selection was made; otherwise the pointer leads into the parsed arguments and
// is valid only as long as they are.
const CheckSelection *VisitationOptions::getCheckSelection() const {
  return data().Checks ? &*data().Checks : nullptr;
}

std::optional<int32_t> VisitationOptions::getMaximumLevel() const {
  return data().MaximumLevel;
}

ArrayRef<StringRef> AnalysisOptions::getTemporaries() const {
  return data().Temporaries;
}

bool RewritingOptions::isDetailed() const {
  return data().getLastArg(OptionID::Brief) == nullptr;
}

// No value means that no output was named, which RewrittenFileSink takes as rewriting in place.
// The text "-" is returned as it stands.
std::optional<std::string> RewritingOptions::getOutputFile() const {
  if (std::optional<StringRef> File =
          data().getLastArgValue(OptionID::OutFile, /*Claim=*/true))
    return File->str();
  return std::nullopt;
}

bool RewritingOptions::isInPlace() const {
  return data().getLastArg(OptionID::InPlace) != nullptr;
}

bool RewritingOptions::commentsDisabled() const {
  return data().getLastArg(OptionID::DisableComments) != nullptr;
}

// Requires a rewrite request to be present, since the optional is read without a test;
// isEverything below can be asked without one.
RewriteRequest RewritingOptions::getRewriteRequest() const {
  return *data().Rewrite;
}

bool RewritingOptions::isEverything() const {
  return data().Rewrite && data().Rewrite->Everything;
}

OpenMPParadigm DatascopingOptions::getOpenMPParadigm() const {
  return data().OpenMP.value_or(OpenMPParadigm::Multi);
}

bool MemoryFootprintOptions::isVerbose() const {
  return data().FootprintVerbose.value_or(false);
}

bool CompilersSupportOptions::showMessages() const {
  return data().ShowMessages.value_or(false);
}

// The stored setting has the opposite sense: unset counts as not verbose, so the answer is then
// true.
bool ProjectStatsOptions::isConcise() const {
  return !data().ProjectStatsVerbose.value_or(false);
}

bool ReportOptions::isHttpServerEnabled() const { return data().HttpServer; }

int32_t RoiOptions::getDeveloperCostPerYear() const {
  return data().DeveloperCostPerYear;
}

int32_t RoiOptions::getDeveloperHoursPerYear() const {
  return data().DeveloperHoursPerYear;
}

float RoiOptions::getCheckerEffort() const { return data().CheckerEffort; }

bool RoiOptions::usesDefaultParameters() const {
  return data().RoiDefaultParameters;
}

bool RoiOptions::showsBreakdown() const { return data().RoiBreakdown; }

bool RoiOptions::showsCheckers() const { return data().RoiCheckers; }

bool ScreeningReportOptions::isVerbose() const {
  return data().ScreeningVerbose;
}

bool ScreeningReportOptions::hasCheckIdFilter() const {
  return data().ScreeningCheckFilter;
}

bool DevelopmentOptions::forcesNormalization() const {
  return data().ForceNormalize;
}

} // namespace talvo
