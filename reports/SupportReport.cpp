/*
 * Reports how far the analysis got with each invocation, file, function and loop, and which
 * unsupported features stopped it. Each section has a content provider that turns records into
 * cells, and the same providers feed both the text tables and the JSON object. Feature counts are
 * gathered twice for different purposes: merged into file rows for display, and summed over the
 * original records for the feature table. Most providers only view the statistics or a local
 * vector, so that data must stay alive and unchanged until the output is written.
 */
#include "reports/SupportReport.h"

#include "checks/CheckCatalogue.h"
#include "cli/Tool.h"
#include "reports/ImpossibleColumn.h"
#include "reports/JsonReportWriter.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TreeIndentationFormat.h"
#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/EngineEnums.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"

#include "zq/Messages.h"

#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

// Passed with each impossible-column failure in this report, so the tables here share one code.
constexpr unsigned SupportTableCode = 0x7133;

// Yes gives a check mark and NotApplicable a question mark. Every other value, not just No, falls
// through to the cross.
StringRef getSupportMark(TriState Value) {
  switch (Value.V) {
  case TriState::Yes:
    return "\u2705";
  case TriState::NotApplicable:
    return "\u2753";
  default:
    return "\u274c";
  }
}

StringRef getSupportMark(bool Value) {
  return getSupportMark(TriState(Value ? TriState::Yes : TriState::No));
}

// Only 0 and 1 are told apart; any other number reads as "Full". printCell in the file table
// compares this text with "Full" to decide on tags, so a renamed level must be changed there too.
StringRef getSupportLevelName(int32_t Level) {
  switch (Level) {
  case 0:
    return "None";
  case 1:
    return "Partial";
  default:
    return "Full";
  }
}

// Prints the keys only, without their counts. The leading space is written only when tags follow:
// features 3 and 7 give " [3][7]", and an empty map gives nothing, so the mark before it has no
// trailing blank.
void printUnsupportedFeatureTags(raw_ostream &OS, bool Show,
                                 const UnsupportedFeatureMap &Features) {
  if (!Show || Features.empty())
    return;
  OS << " ";
  for (const auto &Entry : Features)
    OS << formatv("[{0}]", Entry.first);
}

void printPosition(raw_ostream &OS, const std::optional<FilePosition> &Position) {
  if (Position)
    Position->print(OS);
  else
    OS << "<invalid>";
}

// The bounds check has to precede the indexing. Callers pass a temporary list, which is fine
// because the returned StringRef points to a string literal and not into the list.
StringRef pickTitle(ArrayRef<StringRef> Titles, uint64_t Column) {
  if (Column >= Titles.size())
    failOnImpossibleColumn(SupportTableCode, Column);
  return Titles[Column];
}

class InvocationSupportContentProvider : public TabularContentProvider {
public:
  explicit InvocationSupportContentProvider(
      ArrayRef<InvocationSupportRecord> Records)
      : records(Records) {}

  uint64_t getColumnCount() override { return 5; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"Invocation", "Recognized Compiler", "Recognized Flags",
                      "Accepted Invocation", "Checks"},
                     Column);
  }
  uint64_t getRowCount() override { return records.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    return Column == 0 ? " " : "";
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const InvocationSupportRecord &Record = records[Row];
    switch (Column) {
    case 0:
      OS << Record.invocation;
      return;
    case 1:
      // The record stores a plain value, which is cast to the three-state type so that "not
      // applicable" can be shown as well as yes and no.
      OS << getSupportMark(
          TriState(static_cast<TriState::Value>(Record.compilerRecognized)));
      return;
    case 2:
      OS << getSupportLevelName(Record.flagsRecognized);
      return;
    case 3:
      OS << getSupportMark(Record.accepted);
      return;
    case 4:
      OS << Record.numChecks;
      return;
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  ArrayRef<InvocationSupportRecord> records;
};

class FileSupportContentProvider : public TabularContentProvider {
public:
  FileSupportContentProvider(const SupportStatistics &Statistics) {
    for (const InvocationSupportRecord &Invocation : Statistics.invocations)
      for (const FileSupportRecord &File : Invocation.files) {
        // Keeps a pointer into the statistics, which must therefore outlive this provider without
        // its file lists being reallocated.
        files.push_back(&File);
        // This is a copy, so the additions below change only what the row displays. The statistics
        // keep their own counts, which collectUnsupportedFeatures reads separately.
        features.push_back(File.unsupportedFeatures);
        // Resolved against the directory of the invocation, since the same relative name in two
        // directories can mean two files. Positions are matched against this text exactly.
        paths.push_back(makeAbsolutePath(File.file, Invocation.directory));
      }
    // A file names the features its functions and loops met, so that its
    // row agrees with theirs; the feature table counts them with those.
    auto AddToFile = [&](const std::optional<FilePosition> &Position,
                         const UnsupportedFeatureMap &Met) {
      if (Met.empty() || !Position || Position->path.empty())
        return;
      // The search does not stop at the first match: a file compiled by two invocations has two
      // rows, and both receive the features. If a row holds feature 3 once and a loop met 3 twice
      // and 5 once, the row ends with 3 counted three times and 5 once.
      for (size_t I = 0; I < paths.size(); ++I)
        if (paths[I] == Position->path.str())
          for (const auto &[Feature, Count] : Met)
            features[I][Feature] += Count;
    };
    for (const FunctionSupportRecord &Function : Statistics.functions)
      AddToFile(Function.position, Function.unsupportedFeatures);
    for (const LoopSupportRecord &Loop : Statistics.loops)
      AddToFile(Loop.position, Loop.unsupportedFeatures);
  }

  uint64_t getColumnCount() override { return 3; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"File", "Source Supported", "IR Supported"}, Column);
  }
  uint64_t getRowCount() override { return files.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    return Column == 0 ? "/" : "";
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const FileSupportRecord &File = *files[Row];
    switch (Column) {
    case 0:
      OS << File.file;
      return;
    case 1:
    case 2: {
      int32_t Level = Column == 1 ? File.sourceSupport : File.irSupport;
      OS << getSupportLevelName(Level);
      // Both support columns read the same merged map, so a file that is below "Full" in both
      // shows the same tags twice.
      printUnsupportedFeatureTags(OS, getSupportLevelName(Level) != "Full",
                                  features[Row]);
      return;
    }
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  std::vector<const FileSupportRecord *> files;
  /// Per file: its own features and those of its functions and loops.
  std::vector<UnsupportedFeatureMap> features;
  std::vector<std::string> paths;
};

/// The mark of a stage, followed by the tags when it failed; empty when the
/// stage before it failed.
void printStage(raw_ostream &OS, bool Reached, bool Passed,
                const UnsupportedFeatureMap &Features, bool WithTags = true) {
  if (!Reached)
    return;
  OS << getSupportMark(Passed);
  // Tags appear only beside a failed stage, and WithTags lets a caller leave them out even then.
  printUnsupportedFeatureTags(OS, WithTags && !Passed, Features);
}

// GSA depends on the source stage, so its cell stays empty when the source failed. The loop count,
// check count and AutoFix mark are printed whatever the stages did.
class FunctionSupportContentProvider : public TabularContentProvider {
public:
  explicit FunctionSupportContentProvider(
      ArrayRef<FunctionSupportRecord> Records)
      : records(Records) {}

  uint64_t getColumnCount() override { return 6; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"Function", "Source", "GSA", "Loops", "Checks", "AutoFix"},
                     Column);
  }
  uint64_t getRowCount() override { return records.size(); }
  TableAlignment getCellAlignment(uint64_t) override {
    return TableAlignment::Left;
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const FunctionSupportRecord &Record = records[Row];
    switch (Column) {
    case 0:
      printPosition(OS, Record.position);
      return;
    case 1:
      printStage(OS, true, Record.sourceSupported, Record.unsupportedFeatures);
      return;
    case 2:
      printStage(OS, Record.sourceSupported, Record.gsaSupported,
                 Record.unsupportedFeatures);
      return;
    case 3:
      OS << Record.numLoops;
      return;
    case 4:
      OS << Record.numChecks;
      return;
    case 5:
      OS << getSupportMark(Record.autoFix);
      return;
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  ArrayRef<FunctionSupportRecord> records;
};

// The stages form a chain: source, GSA, KIR, then Parallel and Access side by side. If a loop
// passes source but fails GSA on feature 3, the row shows a check mark, then a cross with "[3]",
// and the next three cells are empty.
class LoopsSupportContentProvider : public TabularContentProvider {
public:
  explicit LoopsSupportContentProvider(ArrayRef<LoopSupportRecord> Records)
      : records(Records) {}

  uint64_t getColumnCount() override { return 8; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"Loop", "Source", "GSA", "KIR", "Parallel", "Access",
                      "Checks", "AutoFix"},
                     Column);
  }
  uint64_t getRowCount() override { return records.size(); }
  TableAlignment getCellAlignment(uint64_t) override {
    return TableAlignment::Left;
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const LoopSupportRecord &R = records[Row];
    const UnsupportedFeatureMap &UF = R.unsupportedFeatures;
    switch (Column) {
    case 0:
      printPosition(OS, R.position);
      return;
    case 1:
      printStage(OS, true, R.sourceSupported, UF);
      return;
    case 2:
      printStage(OS, R.sourceSupported, R.gsaSupported, UF);
      return;
    case 3:
      printStage(OS, R.sourceSupported && R.gsaSupported, R.kirSupported, UF);
      return;
    case 4:
    case 5:
      // Parallel and Access both require the three earlier stages but not each other. Their
      // failures carry no tags, because the features listed for the loop are shown only with the
      // earlier stages.
      printStage(OS, R.sourceSupported && R.gsaSupported && R.kirSupported,
                 Column == 4 ? R.parallelSupported : R.accessSupported, UF,
                 /*WithTags=*/false);
      return;
    case 6:
      OS << R.numChecks;
      return;
    case 7:
      OS << getSupportMark(R.autoFix);
      return;
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  ArrayRef<LoopSupportRecord> records;
};

using FeatureCounts = std::vector<std::pair<int32_t, uint64_t>>;

// Sums the counts from the original records and not from the merged file rows, which would count
// functions and loops twice. The std::map returns the features in ascending order. For example, a
// file with 3 once, a function with 3 twice and a loop with 5 four times give 3 with total 3 and 5
// with total 4.
FeatureCounts collectUnsupportedFeatures(const SupportStatistics &Statistics) {
  std::map<int32_t, uint64_t> Totals;
  auto Add = [&](const UnsupportedFeatureMap &Features) {
    for (const auto &[Feature, Count] : Features)
      Totals[Feature] += Count;
  };
  for (const InvocationSupportRecord &Invocation : Statistics.invocations)
    for (const FileSupportRecord &File : Invocation.files)
      Add(File.unsupportedFeatures);
  for (const FunctionSupportRecord &Function : Statistics.functions)
    Add(Function.unsupportedFeatures);
  for (const LoopSupportRecord &Loop : Statistics.loops)
    Add(Loop.unsupportedFeatures);
  return FeatureCounts(Totals.begin(), Totals.end());
}

// Stores a reference to the counts and does not copy them, so the vector must be a named object
// that outlives the provider. A temporary would leave the reference dangling.
class UnsupportedFeaturesContentProvider : public TabularContentProvider {
public:
  explicit UnsupportedFeaturesContentProvider(const FeatureCounts &Features)
      : features(Features) {}

  uint64_t getColumnCount() override { return 3; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"UF", "Count", "Description"}, Column);
  }
  uint64_t getRowCount() override { return features.size(); }
  TableAlignment getCellAlignment(uint64_t Column) override {
    return Column == 2 ? TableAlignment::Left : TableAlignment::Right;
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const auto &[Feature, Count] = features[Row];
    switch (Column) {
    case 0:
      OS << formatv("[{0}]", Feature);
      return;
    case 1:
      OS << Count;
      return;
    case 2:
      // The lookup may return null for a feature number, in which case the description cell stays
      // empty.
      if (const char *Text = libzq_UnsupportedFeature_getDescription(Feature))
        OS << Text;
      return;
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  const FeatureCounts &features;
};

// The command name decides which stored AutoFix lines count as available variants, so it must
// match the way those lines begin.
class CheckSupportContentProvider : public TabularContentProvider {
public:
  CheckSupportContentProvider(StringRef CommandName,
                              ArrayRef<CheckRecord> Checks)
      : commandName(CommandName), checks(Checks) {}

  uint64_t getColumnCount() override { return 3; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pickTitle({"Position", "ID", "Autofixable variants"}, Column);
  }
  uint64_t getRowCount() override { return checks.size(); }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const CheckRecord &Check = checks[Row];
    switch (Column) {
    case 0:
      // Only the first position is shown; a check without positions leaves the cell empty.
      if (!Check.positions.empty())
        Check.positions.front().print(OS);
      return;
    case 1:
      OS << getCheckTextId(Check.checkId);
      return;
    case 2:
      printVariants(OS, Check);
      return;
    default:
      failOnImpossibleColumn(SupportTableCode, Column);
    }
  }

private:
  void printVariants(raw_ostream &OS, const CheckRecord &Check) const {
    if (!hasAutoFix(Check.checkId)) {
      OS << "n/a";
      return;
    }
    unsigned Available = 0, Unavailable = 0;
    // Lines are trimmed first because the prefix test needs the command at the very start. The
    // unavailable marker is tested before the command, so no line is counted twice, and other
    // lines are ignored. With the command "talvo", the lines "  talvo x", "<< AutoFix unavailable
    // >>" and "note" give one available and one unavailable.
    for (StringRef Line : Check.autoFixLines) {
      Line = Line.ltrim(" \t\n\v\f\r");
      if (Line.contains("<< AutoFix unavailable >>"))
        ++Unavailable;
      else if (commandName.empty() || Line.starts_with(commandName))
        ++Available;
    }
    OS << Available << "\u2705 " << Unavailable << "\u274c";
  }

  StringRef commandName;
  ArrayRef<CheckRecord> checks;
};

// Positions and Depths are parallel, and Depths must be at least as long because the loop is
// bounded by Positions alone. Entries are added in record order, matching the table rows, and
// finalized once all are present.
std::unique_ptr<SingleElementTreeIndentationFormat>
makeSupportTree(const OutputStreams &Streams,
                ArrayRef<std::optional<FilePosition>> Positions,
                ArrayRef<int32_t> Depths) {
  auto Format = std::make_unique<SingleElementTreeIndentationFormat>();
  Format->allowEllipsis = !(Streams.flags & NoEllipsis);
  std::string Remembered;
  for (size_t I = 0; I < Positions.size(); ++I)
    appendTreeEntry(Format->entries, Positions[I], Depths[I], Remembered);
  finalizeTreeEntries(Format->entries);
  return Format;
}

// Adapts any record type that has a position and a depth, which lets functions and loops share the
// tree code above.
template <typename Record>
std::unique_ptr<SingleElementTreeIndentationFormat>
makeSupportTree(const OutputStreams &Streams, ArrayRef<Record> Records) {
  std::vector<std::optional<FilePosition>> Positions;
  std::vector<int32_t> Depths;
  for (const Record &R : Records) {
    Positions.push_back(R.position);
    Depths.push_back(R.depth);
  }
  return makeSupportTree(Streams, Positions, Depths);
}

// Writes the heading and its table as a unit. The format is passed by reference and is needed only
// during the call.
void printSection(raw_ostream &OS, StringRef Heading,
                  TabularContentProvider &Provider, TabularFormat &Format) {
  printHeading(OS, Heading);
  OS << "\n\n";
  printTextTable(OS, Provider, Format, 0);
}

} // namespace

void printSupportReport(OutputStreams &Streams, Tool &TheTool,
                        const SupportStatistics &Statistics,
                        const ChecksReport &Checks) {
  // A null argv0 becomes an empty name, since building a StringRef from a null pointer and
  // measuring its length is not valid.
  StringRef CommandName = TheTool.argv0 ? TheTool.argv0 : "";
  if (Streams.format == OutputFormat::Json) {
    JsonReportWriter Writer;
    openJsonReport(Writer, TheTool.executionInfo, Streams, 1);
    writeSupportJson(Statistics, Checks, *Writer.json, CommandName);
    closeJsonReport(Writer);
    return;
  }
  // Formats other than JSON and text produce no support report at all.
  if (Streams.format != OutputFormat::Text)
    return;
  raw_ostream &OS = Streams.output;
  InvocationSupportContentProvider Invocations(Statistics.invocations);
  FileSupportContentProvider Files(Statistics);
  FunctionSupportContentProvider Functions(Statistics.functions);
  LoopsSupportContentProvider Loops(Statistics.loops);
  // Declared before the provider that refers to it, so that it is also destroyed after it.
  FeatureCounts Features = collectUnsupportedFeatures(Statistics);
  UnsupportedFeaturesContentProvider UnsupportedFeatures(Features);
  CheckSupportContentProvider CheckSupport(CommandName, Checks.checks);

  TabularFormat Plain;
  Plain.allowEllipsis = !(Streams.flags & NoEllipsis);
  OS << "\n";
  printSection(OS, "INVOCATION SUPPORT REPORT", Invocations, Plain);
  printSection(OS, "FILE SUPPORT REPORT", Files, Plain);
  // The tree returned here is a temporary that lives until the end of the full statement, so it
  // remains valid while the section is printed. Functions and loops are indented by depth, while
  // the other sections share the plain format.
  printSection(OS, "FUNCTION SUPPORT REPORT", Functions,
               *makeSupportTree<FunctionSupportRecord>(Streams,
                                                       Statistics.functions));
  printSection(OS, "LOOP SUPPORT REPORT", Loops,
               *makeSupportTree<LoopSupportRecord>(Streams, Statistics.loops));
  if (Streams.flags & Legends)
    OS << "Note that Source, GSA, KIR, and Parallel & Access depend on each "
          "other sequentially from left to right. A failure in any given "
          "column might be due to an UF in a preceding column.\n\n";
  printSection(OS, "UNSUPPORTED FEATURE REPORT", UnsupportedFeatures, Plain);
  printSection(OS, "CHECK SUPPORT REPORT", CheckSupport, Plain);
}

// Creates its own providers, so it can be called without the text path. No tree formats are built,
// because indentation matters only to the text tables.
void writeSupportJson(const SupportStatistics &Statistics,
                      const ChecksReport &Checks, llvm::json::OStream &JSON,
                      StringRef CommandName) {
  InvocationSupportContentProvider Invocations(Statistics.invocations);
  FileSupportContentProvider Files(Statistics);
  FunctionSupportContentProvider Functions(Statistics.functions);
  LoopsSupportContentProvider Loops(Statistics.loops);
  FeatureCounts Features = collectUnsupportedFeatures(Statistics);
  UnsupportedFeaturesContentProvider UnsupportedFeatures(Features);
  CheckSupportContentProvider CheckSupport(CommandName, Checks.checks);
  // The array fixes the order of the JSON keys and holds pointers to the local providers. That is
  // valid because attributeObject runs its callback before it returns, while the providers still
  // exist.
  std::pair<StringRef, TabularContentProvider *> Sections[] = {
      {"Invocation support", &Invocations},
      {"File support", &Files},
      {"Function support", &Functions},
      {"Loop support", &Loops},
      {"Unsupported feature", &UnsupportedFeatures},
      {"Check support", &CheckSupport}};
  JSON.attributeObject("Support", [&] {
    for (auto &[Key, Provider] : Sections)
      JSON.attributeObject(Key, [&] { writeJsonDataTable(JSON, *Provider); });
  });
}

} // namespace talvo
