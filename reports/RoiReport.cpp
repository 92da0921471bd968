/*
 * Prints the savings estimate as text or JSON from a RoiModel. writeRoiText hands two callbacks to
 * writeTextOrJsonReport; both routes build the model through makeRoiModel and wrap it in table
 * providers that keep a pointer to it, so the model must outlive them. The providers answer by
 * column and row and serve both formats. The text route adds headings, explanations, the worked
 * calculation and suggestions, as the argument flags and RoiOptions ask.
 */
#include "reports/RoiReport.h"

#include "cli/ArgumentOptions.h"
#include "cli/OptionTable.h"
#include "cli/Tool.h"
#include "reports/ImpossibleCell.h"
#include "reports/JsonReportWriter.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TextOrJsonReport.h"
#include "results/ChecksReport.h"
#include "support/ArgumentFlag.h"
#include "support/NumberPluralizeAdapter.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FormatVariadic.h"

#include <cmath>

using namespace llvm;

namespace talvo {

namespace {

// Handed to failOnImpossibleCell whenever a table here is asked for a title or cell it does not
// have.
constexpr unsigned RoiCellError = 0x7130;

/// The count that chooses the noun of a short number: its whole part.
uint64_t truncateToCount(double Value) {
  // The negated test also catches NaN, whose conversion to an integer would be undefined.
  if (!(Value > 0))
    return 0;
  // As a double the literal is 2^64, the first value that no longer fits uint64_t.
  if (Value >= 18446744073709551615.0)
    return UINT64_MAX;
  return uint64_t(Value);
}

// Titles may be a temporary list, because one StringRef is copied out of it; the text itself must
// live on, as string literals do. A title has no row, so a failure reports row 0.
StringRef pickTitle(ArrayRef<StringRef> Titles, uint64_t Column) {
  if (Column >= Titles.size())
    failOnImpossibleCell(RoiCellError, Column, 0);
  return Titles[Column];
}

ShortFloatPluralizeAdapter hours(double Value) {
  return ShortFloatPluralizeAdapter(Value, "hour");
}

} // namespace

void ShortFloatFormat::format(raw_ostream &OS, StringRef) {
  SmallString<32> Text;
  raw_svector_ostream(Text) << formatv("{0:f2}", Item);
  if (Text.ends_with(".00"))
    Text.resize(Text.size() - 3);
  if (Item > 0 && Text == "0")
    OS << "~0";
  else
    OS << Text;
}

// The base class gets the whole part for choosing the noun, while the full value is kept for
// printing: 0.5 counts as 0 and takes the plural, 1.5 counts as 1 and takes the singular.
ShortFloatPluralizeAdapter::ShortFloatPluralizeAdapter(double Value,
                                                       StringRef Singular)
    : PluralizeAdapter(Singular, truncateToCount(Value)), value(Value) {}

void ShortFloatPluralizeAdapter::format(raw_ostream &OS, StringRef Style) {
  ShortFloatFormat(value).format(OS, Style);
  OS << ' ';
  formatNoun(OS);
}

// The titles stand in the order of the cases in printCell; a new column needs both, and a higher
// getColumnCount.
StringRef RoiImpactOnDevEffortContentProvider::getColumnTitle(uint64_t Column) {
  return pickTitle({"Without Talvo", "With Talvo", "Hours saved"}, Column);
}

// Row serves only the failure call, since the table has a single row.
void RoiImpactOnDevEffortContentProvider::printCell(raw_ostream &OS,
                                                    uint64_t Column,
                                                    uint64_t Row) {
  switch (Column) {
  case 0:
    OS << formatv("{0}", hours(model->hoursWithout));
    break;
  case 1:
    OS << formatv("{0}", hours(model->hoursWith));
    break;
  case 2:
    OS << formatv("{0}", hours(model->hoursSaved));
    break;
  default:
    failOnImpossibleCell(RoiCellError, Column, Row);
  }
}

StringRef
RoiImpactOnCostSavingsContentProvider::getColumnTitle(uint64_t Column) {
  return pickTitle({"Developer hours/year", "Number of devs. saved/year",
                    "Developer salary/year", "Total costs saved/year"},
                   Column);
}

void RoiImpactOnCostSavingsContentProvider::printCell(raw_ostream &OS,
                                                      uint64_t Column,
                                                      uint64_t Row) {
  switch (Column) {
  case 0:
    OS << formatv("{0}",
                  NumberPluralizeAdapter(model->developerHoursPerYear, "hour"));
    break;
  case 1:
    OS << formatv("{0}", ShortFloatFormat(model->developersSavedPerYear));
    break;
  case 2:
    // The N style groups digits by thousands, so 100000 appears as €100,000.
    OS << formatv("€{0:N}", model->developerCostPerYear);
    break;
  case 3:
    OS << formatv("€{0:N}", truncateToWholeEuros(model->costSavedPerYear));
    break;
  default:
    failOnImpossibleCell(RoiCellError, Column, Row);
  }
}

// The separator belongs to the column on its right, so column 0 has none.
StringRef RoiSummaryContentProvider::getColumnSeparator(uint64_t Column) {
  return Column == 0 ? "" : " | ";
}

// Puts one heading over columns 1 and 2, Enabled and Reported. The bars from getColumnSeparator
// and getColumnSuffix enclose the same two columns, so the three methods must change together.
std::optional<ColumnGroupList> RoiCheckersContentProvider::getColumnGroups() {
  ColumnGroupList Groups;
  Groups.push_back({"Checkers", '-', 1, 2, TableAlignment::Center});
  return Groups;
}

StringRef RoiCheckersContentProvider::getColumnTitle(uint64_t Column) {
  return pickTitle({"Scope", "Enabled", "Reported", "Snippets found in the code"},
                   Column);
}

// Rows 0 to 2 are the scopes and row 3 is the total. Scopes and Names are indexed by the same row
// number, so their orders must agree; Names has one entry more, so row 3 must be dealt with before
// Scopes is read.
void RoiCheckersContentProvider::printCell(raw_ostream &OS, uint64_t Column,
                                           uint64_t Row) {
  static constexpr CheckScope Scopes[] = {CheckScope::Loop,
                                          CheckScope::Function,
                                          CheckScope::File};
  static constexpr StringLiteral Names[] = {"Loop", "Function", "File",
                                            "Total"};
  if (Column >= 4 || Row >= 4)
    failOnImpossibleCell(RoiCellError, Column, Row);
  if (Column == 0) {
    OS << Names[Row];
    return;
  }
  if (Row == 3) {
    if (Column == 1)
      OS << model->totalCheckers;
    else if (Column == 2)
      OS << model->totalReported;
    else
      OS << "n/a";
    return;
  }
  // The map is const, so operator[] is not available; at finds all three scopes because
  // computeRoiModel creates their rows even when no check is enabled.
  const RoiScopeRow &Scope = model->rows.at(Scopes[Row]);
  OS << (Column == 1   ? Scope.enabledCheckers
         : Column == 2 ? Scope.reportedOccurrences
                       : Scope.items);
}

// Yields Scope | Enabled Reported | Snippets: a bar before column 1, the closing bar as the suffix
// of column 2, and just a blank before column 3, which would otherwise show a second bar.
StringRef RoiCheckersContentProvider::getColumnSeparator(uint64_t Column) {
  return Column == 0 ? "" : Column == 1 ? " | " : " ";
}

StringRef RoiCheckersContentProvider::getColumnSuffix(uint64_t Column) {
  return Column == 2 ? " |" : "";
}

namespace {

// Reads the parameters from the tool's arguments, so that text and JSON use the same ones. The
// model is returned by value; the callers keep it in a local variable for as long as its providers
// are in use.
RoiModel makeRoiModel(const ChecksReport &Report, ArrayRef<ZQCheckID> Ids,
                      const TalvoExecutionStats &Stats, Tool &TheTool) {
  RoiOptions Options(TheTool.arguments);
  RoiModel Model;
  computeRoiModel(Model, Ids, Report, Stats, Options.getDeveloperCostPerYear(),
                  Options.getDeveloperHoursPerYear(), Options.getCheckerEffort(),
                  Options.usesDefaultParameters());
  return Model;
}

void printRoiBreakdown(raw_ostream &OS, const RoiModel &Model) {
  printHeading(OS, "ROI CALCULATION BREAKDOWN");
  OS << "\n\n";
  OS << formatv("Assumptions{0}:\n"
                "  - Average yearly total company cost per developer: "
                "€{1:N}\n"
                "  - Working hours per year per developer: {2} hours\n"
                "  - Working hours to apply a Talvo checker (without "
                "AutoFix): {3}\n\n",
                Model.usesDefaultParameters ? " (default parameters of Talvo)"
                                            : "",
                Model.developerCostPerYear, Model.developerHoursPerYear,
                hours(Model.checkerEffort));
  OS << "Effort estimation without using Talvo:\n"
        "  1. Get the list of enabled checkers that the developer would need "
        "to manually verify on the source code.\n"
        "  2. Summarize code characteristics across three scopes: number of "
        "analyzed files, functions, and loops.\n"
        "  3. Calculate the effort required for each scope by multiplying the "
        "respective parameters:\n";
  struct ScopeLine {
    CheckScope scope;
    const char *title;
    const char *item;
    const char *checker;
  };
  static constexpr ScopeLine Lines[] = {
      {CheckScope::Loop, "loops (hloops)", "analyzed loop", "loop checker"},
      {CheckScope::Function, "functions (hfunctions)", "analyzed function",
       "function checker"},
      {CheckScope::File, "files (hfiles)", "analyzed file", "file checker"}};
  // With 10 loops, 3 loop checkers and an effort of 1.5 the loop line ends in "1.50h = 45 hours".
  // Row.hours was computed from the same three numbers.
  for (const ScopeLine &Line : Lines) {
    const RoiScopeRow &Row = Model.rows.at(Line.scope);
    OS << formatv("    - Hours dedicated to {0}: {1} x {2} x {3}h = {4}\n",
                  Line.title, NumberPluralizeAdapter(Row.items, Line.item),
                  NumberPluralizeAdapter(Row.enabledCheckers, Line.checker),
                  ShortFloatFormat(Model.checkerEffort), hours(Row.hours));
  }
  OS << formatv("  4. Aggregate results across scopes:\n"
                "    - Result: (hloops + hfunctions + hfiles) = ({0}h + {1}h + "
                "{2}h) = {3}\n\n",
                ShortFloatFormat(Model.rows.at(CheckScope::Loop).hours),
                ShortFloatFormat(Model.rows.at(CheckScope::Function).hours),
                ShortFloatFormat(Model.rows.at(CheckScope::File).hours),
                hours(Model.hoursWithout));
  OS << formatv("Effort estimation using Talvo:\n"
                "  1. Get the total number of checkers reported by Talvo for "
                "the input source code.\n"
                "  2. Multiply it by the effort required per checker:\n"
                "    - {0} x {1}/checker = {2}\n",
                NumberPluralizeAdapter(Model.totalReported, "reported checker"),
                hours(Model.checkerEffort), hours(Model.hoursWith));
}

// Prints up to three suggestions. Failed files are mentioned even when nothing was reported; the
// two about flags need at least one reported check, and the one on custom parameters appears only
// while the defaults are in use.
void printRoiSuggestions(raw_ostream &OS, const RoiModel &Model,
                         const TalvoExecutionStats &Stats, Tool &TheTool) {
  bool HeaderPrinted = false;
  if (uint32_t Failed = Stats.countFailedFiles()) {
    printSuggestionsHeader(OS, HeaderPrinted);
    printUnanalyzedFiles(OS, Failed, TheTool,
                         Stats.invocationsWithMissingModules);
  }
  if (Model.totalReported <= 0)
    return;
  ParsedArguments &Arguments = TheTool.arguments;
  Subcommand Command = Arguments.getSubcommand();
  printSuggestionsHeader(OS, HeaderPrinted);
  if (Model.usesDefaultParameters) {
    OS << "  Set custom parameters for the ROI calculation, using "
       << getOptionSpelling(OptionID::DevCostPerYear) << ", "
       << getOptionSpelling(OptionID::DevHoursPerYear) << ", and "
       << getOptionSpelling(OptionID::CheckerEffort) << " flags; e.g.:\n";
    const ExtraOption Extras[] = {{OptionID::DevCostPerYear, "20000"},
                                  {OptionID::DevHoursPerYear, "1600"},
                                  {OptionID::CheckerEffort, "1.5"}};
    OS.indent(8);
    Arguments.printCommandLine(OS, Command, Extras, std::nullopt, nullptr,
                               nullptr, /*Style=*/1);
    OS << "\n\n";
  }
  OS << "  Use " << getOptionSpelling(OptionID::CheckId)
     << " <list of checkers separated by comma> to calculate the ROI for an "
        "arbitrary subset of checkers to enable; e.g.:\n";
  const ExtraOption CheckIds[] = {{OptionID::CheckId, "ZQR030,ZQR039"}};
  OS.indent(8);
  Arguments.printCommandLine(OS, Command, CheckIds, std::nullopt, nullptr,
                             nullptr, /*Style=*/1);
  OS << "\n\n";
}

void printRoiReport(OutputStreams &Streams, const ChecksReport &Report,
                    ArrayRef<ZQCheckID> Ids, const TalvoExecutionStats &Stats,
                    Tool &TheTool) {
  raw_ostream &OS = Streams.output;
  // Declared before the providers and so destroyed after them, which their pointers to it require.
  RoiModel Model = makeRoiModel(Report, Ids, Stats, TheTool);
  RoiOptions Options(TheTool.arguments);
  // The qualifier is needed: inside its own initialiser the plain name Legends would already mean
  // the local variable.
  bool Legends = TheTool.arguments.getFlags() & talvo::Legends;
  // Without legends the tables are told to drop their legends and suggestions too, in line with
  // the prose left out below.
  uint32_t TableFlags = Legends ? 0 : NoLegend | NoSuggestions;
  TabularFormat Format;
  Format.allowEllipsis = !(Streams.flags & NoEllipsis);

  printMissingDependencies(OS, Stats, TheTool);
  OS << '\n';
  printHeading(OS, "ROI ANALYSIS SUMMARY");
  OS << "\n\n";
  if (Legends)
    OS << "This analysis underscores the tangible benefits Talvo brings to "
          "the development process, not only in terms of savings in "
          "development effort, but also in realizing significant cost "
          "efficiencies for the organization.\n\n"
       << formatv("Impact on Development Effort:\nThis report identifies "
                  "critical areas within the source code that necessitate "
                  "attention from the development team, and forecasts a "
                  "significant reduction in workload by an estimated {0}.\n\n",
                  hours(Model.hoursSaved));
  RoiImpactOnDevEffortContentProvider Effort(Model);
  printTextTable(OS, Effort, Format, TableFlags);
  if (Legends) {
    int64_t CostSaved = truncateToWholeEuros(Model.costSavedPerYear);
    // The placeholders repeat: arguments 0, 1 and 3 each appear twice. The figures are rounded
    // separately: 33 hours saved of 1800 show as 0.02 developers, but the cost comes from the
    // unrounded 0.01833 and is €1,833 at €100,000 per developer, not €2,000.
    OS << formatv(
        "Impact on Cost Savings:\nConsidering a standard developer's workload "
        "of approximately {0} hours/year, Talvo's intervention translates to "
        "saving an equivalent to {1} ({2}h / {0}h) developers working "
        "full-time. Assuming an average cost of a developer for the company "
        "(salary + associated costs) of €{3:N}, this amounts to cost savings "
        "of €{4:N} (€{3:N} x {1}).\n",
        Model.developerHoursPerYear,
        ShortFloatFormat(Model.developersSavedPerYear),
        ShortFloatFormat(Model.hoursSaved), Model.developerCostPerYear,
        CostSaved);
  }
  OS << '\n';
  RoiImpactOnCostSavingsContentProvider Savings(Model);
  printTextTable(OS, Savings, Format, TableFlags);
  if (Options.showsBreakdown())
    printRoiBreakdown(OS, Model);
  if (Options.showsCheckers()) {
    OS << '\n';
    printHeading(OS, "CHECKERS CONSIDERED FOR THE CALCULATION");
    OS << "\n\n";
    RoiCheckersContentProvider Checkers(Model);
    printTextTable(OS, Checkers, Format, TableFlags);
    if (Legends)
      OS << "This detailed breakdown underscores the significant time-saving "
            "potential Talvo offers by automating the verification process, "
            "resulting in streamlined operations and improved efficiency.\n";
    OS << '\n';
  }
  if (Legends)
    printRoiSuggestions(OS, Model, Stats, TheTool);
}

} // namespace

// Writes all three tables whatever the breakdown and checkers options say, since those steer only
// the text. Writer.json must point to a stream with an object open, because what is added here is
// an attribute.
void writeRoiJson(const ChecksReport &Report, ArrayRef<ZQCheckID> Ids,
                  const TalvoExecutionStats &Stats, Tool &TheTool,
                  JsonReportWriter &Writer) {
  RoiModel Model = makeRoiModel(Report, Ids, Stats, TheTool);
  RoiImpactOnDevEffortContentProvider Effort(Model);
  RoiImpactOnCostSavingsContentProvider Savings(Model);
  RoiCheckersContentProvider Checkers(Model);
  json::OStream &JSON = *Writer.json;
  auto WriteTable = [&](StringRef Key, TabularContentProvider &Provider) {
    JSON.attributeObject(Key, [&] { writeJsonDataTable(JSON, Provider); });
  };
  JSON.attributeObject("Roi Report", [&] {
    WriteTable("RoiReportImpactOnDevelopmentEffort", Effort);
    WriteTable("RoiReportImpactOnCostSavings", Savings);
    WriteTable("RoiReportCheckersConsidered", Checkers);
  });
}

// Both callbacks capture the parameters by reference, so they are usable only while this call
// runs.
void writeRoiText(OutputStreams &Streams, const ChecksReport &Report,
                  ArrayRef<ZQCheckID> Ids, const TalvoExecutionStats &Stats,
                  Tool &TheTool) {
  writeTextOrJsonReport(
      Streams, TheTool.executionInfo,
      [&] { printRoiReport(Streams, Report, Ids, Stats, TheTool); },
      [&](JsonReportWriter &Writer) {
        writeRoiJson(Report, Ids, Stats, TheTool, Writer);
      });
}

} // namespace talvo
