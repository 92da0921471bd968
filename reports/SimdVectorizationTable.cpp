/*
 * Builds a three-column table that puts the target compiler's vectorization status for each loop
 * beside Talvo's verdict, and prints it with its warning, verification commands and legend. A
 * single content provider supplies titles, descriptions and cells to the text, JSON and legend
 * paths, so the three agree. The report function warns first, then writes the table to the output
 * stream, and sends the commands and legend to the log. Both streams are flushed in that order to
 * keep the parts in sequence. Rows are viewed rather than copied throughout, so the verification
 * data must outlive the calls.
 */
#include "reports/SimdVectorizationTable.h"

#include "BuildSettings.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "compilers/CompilerFlags.h"
#include "compilers/TargetCompiler.h"
#include "reports/CompilerEfficiencyReport.h"
#include "reports/ImpossibleColumn.h"
#include "reports/JsonReportWriter.h"
#include "reports/TableRenderer.h"
#include "reports/TreeIndentationFormat.h"
#include "support/ArgumentFlag.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"
#include "support/ShellQuoting.h"
#include "support/VariantPredicates.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/Support/FormatVariadic.h"

#include <algorithm>
#include <set>

using namespace llvm;

namespace talvo {
namespace {

// Returns the first compiler that a row carries. The result is null when there are no rows or none
// has a compiler, which callers must handle.
const TargetCompilerInfo *findRowCompiler(ArrayRef<SimdComparisonRow> Rows) {
  for (const SimdComparisonRow &Row : Rows)
    if (Row.compiler)
      return Row.compiler;
  return nullptr;
}

// Holds a view of the rows, so the array behind it must outlive the provider. The titles and the
// description are built once in the constructor and stored as strings, because the getters return
// StringRefs that must stay valid after they return.
class ZqdirectivesVectorizationContentProvider
    : public TabularContentProvider {
public:
  ZqdirectivesVectorizationContentProvider(ArrayRef<SimdComparisonRow> Rows,
                                           bool Testable)
      : rows(Rows) {
    const TargetCompilerInfo *Compiler = findRowCompiler(Rows);
    compilerTitle = Compiler ? Compiler->displayName : "<compiler>";
    // With the Testable flag the version gives way to a fixed text, so the title does not change
    // from one version to the next.
    talvoTitle = Testable ? std::string("Talvo YYYY.X.Z")
                          : std::string("Talvo ") + TALVO_VERSION_TEXT;
    compilerDescription = ("Target compiler vectorization status:\n" +
                           getVectorizationStatusLegend())
                              .str();
  }

  uint64_t getColumnCount() override { return 3; }
  StringRef getColumnTitle(uint64_t Column) override {
    switch (Column) {
    case 0:
      return "Loop";
    case 1:
      return compilerTitle;
    default:
      return talvoTitle;
    }
  }
  StringRef getColumnDescription(uint64_t Column) override {
    switch (Column) {
    case 0:
      return "loop name following the syntax "
             "<file>:<function>:<line>:<column>";
    case 1:
      return compilerDescription;
    default:
      return "Talvo vectorization status:\n"
             "    skipped: the target compiler vectorized the loop "
             "automatically, so that Talvo skipped it\n"
             "    auto: Talvo is able to automatically rewrite the loop using "
             "SIMD pragmas\n"
             "    yes: Talvo detect it as a SIMD opportunity, but it is unable "
             "to rewrite it automatically\n"
             "    no: Talvo vectorization cost model determines that the loop "
             "is not a worthwhile SIMD opportunity. The reason is indicated "
             "in brackets (same options as compiler column)";
    }
  }
  uint64_t getRowCount() override { return rows.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    return Column == 0 ? "/" : "";
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const SimdComparisonRow &R = rows[Row];
    switch (Column) {
    case 0:
      OS << R.loopLocation;
      return;
    case 1:
      OS << formatVectorizationStatus(R.compilerStatus);
      return;
    case 2:
      printVerdict(OS, R);
      return;
    default:
      failOnImpossibleColumn(0x7141, Column);
    }
  }

private:
  static void printVerdict(raw_ostream &OS, const SimdComparisonRow &R) {
    // There is no default case: an outcome outside the four listed leaves the cell empty.
    switch (R.simdOutcome) {
    case SimdOutcome::Auto:
      OS << "auto";
      return;
    case SimdOutcome::Yes:
      OS << "yes";
      return;
    case SimdOutcome::No: {
      // The reason selects the text by its number. Values 1 to 9 print their status name, 0 and 10
      // share "no (othr)", and anything else prints nothing: 4 gives a name, 10 gives "no (othr)"
      // and 11 leaves the cell empty.
      int32_t Reason = static_cast<int32_t>(R.simdNoReason);
      if (Reason >= 1 && Reason <= 9)
        OS << getVectorizationStatusName(R.simdNoReason);
      else if (Reason == 0 || Reason == 10)
        OS << "no (othr)";
      return;
    }
    case SimdOutcome::Skipped:
      OS << "skipped";
      return;
    }
  }

  ArrayRef<SimdComparisonRow> rows;
  std::string compilerTitle;
  std::string talvoTitle;
  std::string compilerDescription;
};

using StringSetVector =
    SetVector<std::string, std::vector<std::string>, std::set<std::string>>;

bool isTestable(const OutputStreams &Streams) {
  return (Streams.flags & Testable) != 0;
}

/// Warns once when a loop got a SIMD rewrite that its compile ignores for
/// lack of the OpenMP SIMD flag.
void warnMissingSimdFlag(OutputStreams &Streams,
                         ArrayRef<CodeGenVariant> Variants,
                         ArrayRef<SimdComparisonRow> Rows) {
  if (Rows.empty() || !Rows.front().compiler ||
      llvm::none_of(Variants, [](const CodeGenVariant &V) {
        return V.Kind == AutoFixKind::OmpSimd;
      }))
    return;
  // One matching row is enough. An unknown flag state does not count as missing, so the warning
  // appears only when the state is known and is something other than on.
  bool Missing = llvm::any_of(Rows, [](const SimdComparisonRow &Row) {
    return Row.simdOutcome == SimdOutcome::Auto &&
           Row.openMpSimdState != OpenMpSimdOn &&
           Row.openMpSimdState != OpenMpSimdUnknown && Row.compiler;
  });
  if (!Missing)
    return;
  // beginWarning is called only when warnings are enabled; otherwise the message goes to the null
  // stream. The cast gives both branches of the conditional the common type raw_ostream.
  raw_ostream &OS = (Streams.flags & Warnings)
                        ? Streams.beginWarning()
                        : static_cast<raw_ostream &>(Streams.nullStream);
  OS << formatv("remember to add the {0} flag to the compiler flags needed to "
                "compile this file. Otherwise, the compiler will not be able "
                "to vectorize the loops annotated with pragmas by Talvo.\n",
                getOpenMPSimdFlag(Rows.front().compiler->kind));
}

} // namespace

void printSimdTable(OutputStreams &Streams, Tool &TheTool,
                    ArrayRef<SimdComparisonRow> Rows, uint32_t RenderFlags) {
  // Only text output gets a tree format; for the others the optional stays empty and the renderer
  // receives a null pointer.
  std::optional<SingleElementTreeIndentationFormat> Format;
  if (Streams.format == OutputFormat::Text) {
    Format.emplace();
    Format->allowEllipsis = !(Streams.flags & NoEllipsis);
    // Declared outside the loop so that one string serves every row's call. The entries are
    // finalized only after the last row, over the complete list.
    std::string Remembered;
    for (const SimdComparisonRow &Row : Rows)
      appendTreeEntry(Format->entries, Row.loopLocation, Row.loopDepth,
                      Remembered);
    finalizeTreeEntries(Format->entries);
  }
  ZqdirectivesVectorizationContentProvider Provider(Rows, isTestable(Streams));
  renderTable(Streams, Provider, TheTool, Format ? &*Format : nullptr,
              RenderFlags);
}

void writeSimdTableJson(OutputStreams &Streams, json::OStream &JSON,
                        ArrayRef<SimdComparisonRow> Rows) {
  ZqdirectivesVectorizationContentProvider Provider(Rows, isTestable(Streams));
  writeJsonDataTable(JSON, Provider);
}

// Works in two passes: first the distinct files that have a verification outcome, then the
// distinct commands that compiled them. Three verified loops in one file therefore lead to one
// lookup, and identical commands from two files are listed once.
void printSimdVerificationCommands(raw_ostream &OS,
                                   ArrayRef<SimdComparisonRow> Rows,
                                   const SimdCompilerRunMap &Runs,
                                   bool AllVariantsSimd) {
  // A SetVector drops duplicates yet keeps insertion order, so files are visited in the order in
  // which the rows first mention them.
  StringSetVector Files;
  for (const SimdComparisonRow &Row : Rows)
    if (Row.verificationOutcome != SimdVerificationOutcome::NotApplicable)
      Files.insert(Row.verifiedLocation.getPath().str());
  StringSetVector Commands;
  for (const std::string &File : Files) {
    // The lookup uses the absolute path, so the keys of Runs must have that form too. A file
    // without a recorded run is skipped without a message.
    auto It = Runs.find(makeAbsolutePath(File));
    if (It == Runs.end())
      continue;
    for (const SimdCompilerRun &Run : It->second) {
      std::string Command = formatv("{0} {1}", Run.compiler->name,
                                    joinShellQuoted(Run.arguments))
                                .str();
      // The flag is added only to runs whose state is off; runs with it on or unknown are shown
      // unchanged. This happens before the insertion, so duplicates are detected on the final
      // text.
      if (AllVariantsSimd && Run.openMpSimdState == OpenMpSimdOff) {
        StringRef Flag = getOpenMPSimdFlag(Run.compiler->kind);
        if (!Flag.empty())
          Command += (" " + Flag).str();
      }
      Commands.insert(Command);
    }
  }
  if (Commands.empty())
    return;
  // The commands are copied into a vector so they can be reordered. One or two keep their
  // insertion order, while three or more are sorted: commands for b.c then a.c stay that way until
  // a third one joins them.
  std::vector<std::string> Listed(Commands.begin(), Commands.end());
  if (Listed.size() > 2)
    llvm::sort(Listed);
  OS << formatv("\nCompiler {0} used by Talvo to verify the auto-generated "
                "code:\n",
                Listed.size() == 1 ? "command" : "commands");
  for (const std::string &Command : Listed)
    OS << "  " << Command << "\n";
}

void printSimdVectorizationReport(Tool &TheTool, OutputStreams &Streams,
                                  ArrayRef<CodeGenVariant> Variants,
                                  const SimdVerificationData &Data) {
  ArrayRef<SimdComparisonRow> Rows = Data.simdComparisons;
  warnMissingSimdFlag(Streams, Variants, Rows);
  // The renderer's own legend is always turned off because this function prints it separately
  // below. NoSuggestions is added only when the Legends flag is absent.
  uint32_t RenderFlags =
      (Streams.flags & Legends) ? NoLegend : (NoLegend | NoSuggestions);
  switch (Streams.format) {
  case OutputFormat::Text:
    Streams.output << "\n";
    printSimdTable(Streams, TheTool, Rows, RenderFlags);
    break;
  case OutputFormat::Json: {
    JsonReportWriter Writer;
    openJsonReport(Writer, TheTool.executionInfo, Streams, 1);
    writeSimdTableJson(Streams, *Writer.json, Rows);
    closeJsonReport(Writer);
    break;
  }
  // Formats other than text and JSON use the same table function, but without the blank line in
  // front.
  default:
    printSimdTable(Streams, TheTool, Rows, RenderFlags);
    break;
  }
  // The commands and the legend go to the log, which shares the output's
  // terminal: flush the table first so that they follow it.
  Streams.output.flush();
  if (Streams.flags & Suggestions)
    printSimdVerificationCommands(
        Streams.log, Rows, Data.simdCompilerRuns,
        areAllVariantsSimd(RewritingOptions(TheTool.arguments)
                               .getRewriteRequest()
                               .Variants));
  if (Streams.flags & Legends) {
    // This blank line goes to the output while the legend goes to the log, so it needs its own
    // flush to appear before the legend.
    Streams.output << "\n";
    Streams.output.flush();
    ZqdirectivesVectorizationContentProvider Provider(Rows,
                                                      isTestable(Streams));
    printTableLegend(Streams.log, Provider, Provider.getColumnCount());
  }
  Streams.log.flush();
}

} // namespace talvo
