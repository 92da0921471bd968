/*
 * Writes the AutoFix results as nested JSON objects: group, then kind, then errors and reports by
 * file. writeRewritesJson opens the groups and hands each kind's results to the
 * writeRewriteResultsJson template, which walks the visited files and calls writeReportFields for
 * each report. Overload resolution on the report type picks the fields, so the template itself
 * knows nothing about the individual kinds.
 */
#include "reports/RewritesJson.h"

#include "autofix/RewriteResultMessages.h"
#include "reports/SimdVectorizationTable.h"
#include "reports/TableRenderer.h"
#include "support/DisplayNames.h"
#include "support/OptionalPosition.h"
#include "support/PathCompare.h"

#include "llvm/ADT/StringSet.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {
namespace {

void writeMessages(const BaseRewriteReport &R, json::OStream &JSON) {
  JSON.attributeArray("Messages", [&] {
    for (const EngineMessage &Message : R.messages) {
      // Text is created anew for each message, so no message carries over the text of the one
      // before it.
      std::string Text;
      raw_string_ostream OS(Text);
      Message.print(OS);
      JSON.value(toJsonText(OS.str()));
    }
  });
}

// The attribute is written even if Where is empty; formatOptionalPosition receives the optional
// itself and decides what text stands for a missing position.
void writePosition(StringRef Key, const std::optional<FilePosition> &Where,
                   json::OStream &JSON) {
  JSON.attribute(Key, toJsonText(formatOptionalPosition(Where)));
}

void writeReportFields(const ParallelizationReport &R, json::OStream &JSON) {
  JSON.attribute("IsOpportunity", R.isOpportunity);
  JSON.attribute("CodegenSuccess", R.codegenSuccess);
  JSON.attribute("IncompleteActions",
                 getIncompleteActionName(
                     static_cast<IncompleteAction>(R.incompleteActions)));
  JSON.attribute("OpportunityDepth", int64_t(R.opportunityDepth));
  writePosition("Location", R.location, JSON);
  writeMessages(R, JSON);
  JSON.attribute("Paradigm", getAutoFixParadigmName(R.paradigm));
  JSON.attribute("IsLoop", R.isLoop);
}

// The common location field holds the outer loop here, so it is written under a more specific key
// than in the parallelization report.
void writeReportFields(const LoopInterchangeReport &R, json::OStream &JSON) {
  JSON.attribute("CodegenSuccess", R.codegenSuccess);
  writePosition("OuterLoopLocation", R.location, JSON);
  writePosition("InnerLoopLocation", R.innerLoopLocation, JSON);
  writeMessages(R, JSON);
}

// Being a template on the check id, this one body serves the reports that differ only in their
// check. A report type with extra fields needs an overload of its own.
template <ZQCheckID Check>
void writeReportFields(const PlaceRewriteReport<Check> &R,
                       json::OStream &JSON) {
  JSON.attribute("CodegenSuccess", R.codegenSuccess);
  writePosition("ProcedureLocation", R.location, JSON);
  writeMessages(R, JSON);
}

} // namespace

template <typename Report>
void writeRewriteResultsJson(OutputStreams *Streams,
                             const RewriteResults<Report> &Results,
                             json::OStream &JSON) {
  JSON.attributeArray("errors", [&] {
    for (const std::string &Error : Results.errors)
      JSON.value(toJsonText(Error));
  });
  JSON.attributeObject("reports", [&] {
    StringSet<> Written;
    for (const SmallString<128> &File : Results.visitedFiles) {
      // visitedFiles may name one file more than once. Files are compared by absolute path, so of
      // two spellings of the same file only the first gets an array, under the spelling it was
      // visited with; a second one could repeat its reports or its key.
      if (!Written.insert(makeAbsolutePath(File)).second)
        continue;
      JSON.attributeArray(toJsonText(File), [&] {
        for (const Report &R : collectFileReports(Results, File))
          JSON.object([&] { writeReportFields(R, JSON); });
      });
    }
  });
  // Streams is dereferenced only inside this branch, so a caller may pass null as long as the
  // results hold no SIMD comparisons.
  if (!Results.simd.simdComparisons.empty())
    JSON.attributeObject("SIMD CVR Comparison", [&] {
      writeSimdTableJson(*Streams, JSON, Results.simd.simdComparisons);
    });
}

// The template body is in this source file while the header only declares it, so other sources can
// link only against the instantiations listed here. A new report type needs its own line here as
// well as a matching writeReportFields.
template void
writeRewriteResultsJson(OutputStreams *, const RewriteResults<ParallelizationReport> &,
                        json::OStream &);
template void
writeRewriteResultsJson(OutputStreams *, const RewriteResults<LoopInterchangeReport> &,
                        json::OStream &);
template void
writeRewriteResultsJson(OutputStreams *, const RewriteResults<InsertImplicitNoneReport> &,
                        json::OStream &);
template void
writeRewriteResultsJson(OutputStreams *, const RewriteResults<ArgumentIntentReport> &,
                        json::OStream &);
template void
writeRewriteResultsJson(OutputStreams *, const RewriteResults<AdjustUseExprsReport> &,
                        json::OStream &);

void writeRewritesJson(OutputStreams &Streams,
                       const ReportRewriteResults &Results,
                       json::OStream &JSON) {
  // The parameter is generic because each kind has a different RewriteResults type. Kind must be
  // called while a group object is open, since it adds an attribute to the object being written.
  auto Kind = [&](StringRef Key, const auto &KindResults) {
    JSON.attributeObject(Key,
                         [&] { writeRewriteResultsJson(&Streams, KindResults, JSON); });
  };
  // There is one object per directive variant. With no variants the group is still written, as an
  // empty object.
  JSON.attributeObject("Parallelization", [&] {
    for (const auto &[Variant, VariantResults] : Results.directives)
      Kind(getVariantKey(Variant, Results.directives), VariantResults);
  });
  JSON.attributeObject("Memory", [&] {
    Kind(getAutoFixKindName(AutoFixKind::LoopInterchange),
         Results.loopInterchange);
  });
  JSON.attributeObject("Modernization", [&] {
    Kind(getAutoFixKindName(AutoFixKind::InsertImplicitNone),
         Results.implicitNone);
    Kind(getAutoFixKindName(AutoFixKind::InsertArgumentIntent),
         Results.argumentIntent);
    Kind(getAutoFixKindName(AutoFixKind::AdjustUseExprs),
         Results.adjustUseExprs);
  });
}

} // namespace talvo
