/*
 * Turns the collected loop results into five tables and into suggested follow-up commands. Each
 * table has a content provider that answers for titles, legend texts and cells by number; the
 * print functions hand it to renderTable, and the write functions put it under a key of an open
 * JSON object. Text output also gets an indentation tree, built from the same records that the
 * provider numbers as rows, so the two have to stay in step. The per-variable reports first sort
 * their entries by name, in place in the shared results.
 */
#include "reports/LoopReports.h"

#include "checks/CheckCatalogue.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "reports/CheckPrinter.h"
#include "reports/ImpossibleColumn.h"
#include "reports/JsonReportWriter.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TreeIndentationFormat.h"
#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/OutputStreams.h"
#include "support/PluralizeAdapter.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

#include <algorithm>

using namespace llvm;

namespace talvo {

namespace {

// Shared by the tables whose first column names a loop, so that their legends agree on the syntax.
constexpr StringLiteral LoopColumnDescription =
    "loop name following the syntax <file>:<function>:<line>:<column>";

// A missing position still prints a marker, so the first column of a row is not left blank.
void printLocation(raw_ostream &OS, const std::optional<FilePosition> &Location) {
  if (Location)
    Location->print(OS);
  else
    OS << "<invalid>";
}

// Looks up the text of one column and stops the process for a column past the end: with five
// texts, column 4 is the last one and column 5 fails. Code tells which table was asked. The result
// is a view, and the braced list at the call is gone after the return, so the texts have to be
// literals or other storage that outlives the call.
StringRef pick(ArrayRef<StringRef> Texts, uint64_t Column, unsigned Code) {
  if (Column >= Texts.size())
    failOnImpossibleColumn(Code, Column);
  return Texts[Column];
}

// One row per summary record, in the order of the records. The provider holds views of the records
// and the tool and copies neither, so both have to outlive it. A new column needs a change in the
// count, both text lists and printCell, which all number the columns by hand.
class LoopsSummaryContentProvider : public TabularContentProvider {
public:
  LoopsSummaryContentProvider(ArrayRef<LoopSummaryRecord> Records,
                              const Tool &TheTool, bool Testable)
      : records(Records), tool(TheTool), testable(Testable) {}

  uint64_t getColumnCount() override { return 5; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pick({"Loop", "Analyzable", "Compute patterns", "Has AutoFix",
                 "Checks"},
                Column, 0x7103);
  }
  StringRef getColumnDescription(uint64_t Column) override {
    return pick({LoopColumnDescription,
                 "all C/C++/Fortran language features present in the loop "
                 "are supported by Talvo",
                 "compute patterns found in the loop ('forall', 'scalar' or "
                 "'sparse' reduction, 'recurrence', 'dep(endency)')",
                 "loop can be optimized by Talvo",
                 "list of checks reported for the loop"},
                Column, 0x7103);
  }
  uint64_t getRowCount() override { return records.size(); }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const LoopSummaryRecord &Record = records[Row];
    const LoopSummaryData &Summary = Record.summary;
    switch (Column) {
    case 0:
      printLocation(OS, Record.location);
      return;
    case 1:
      OS << (Summary.analyzed ? " x " : "");
      return;
    case 2: {
      // The separator yields nothing on its first use and a comma afterwards, so the list needs no
      // special case: two patterns and an unresolved dependency give two names and then "dep",
      // while a dependency without patterns gives "dep" alone.
      ListSeparator Separator(", ");
      for (ComputePattern Pattern : Summary.computePatterns.values())
        OS << Separator << getComputePatternName(Pattern);
      if (Summary.unresolvedDependencies)
        OS << Separator << "dep";
      return;
    }
    case 3:
      // Both conditions have to hold: the loop is marked as parallelizable and at least one of its
      // reported checks has an automatic fix. A loop without checks leaves the cell empty, because
      // any_of is false on an empty list.
      if (Summary.autoParallelizable &&
          any_of(Summary.checks, [](const auto &Entry) {
            return hasAutoFix(Entry.first);
          }))
        OS << "Available";
      return;
    case 4:
      // The check list is the one cell here that depends on the colour mode and on test-friendly
      // output, which is why the provider carries the tool and the flag.
      printCheckList(OS, tool.arguments.getColorMode(), Summary.checks,
                     testable);
      return;
    default:
      failOnImpossibleColumn(0x7103, Column);
    }
  }

private:
  ArrayRef<LoopSummaryRecord> records;
  const Tool &tool;
  bool testable;
};

// One row per FLOPS record. Counts that are not exact carry a star in each numeric column, and the
// legend explains the star only when some record needs it.
class LoopsFLOPSContentProvider : public TabularContentProvider {
public:
  explicit LoopsFLOPSContentProvider(ArrayRef<LoopFLOPSRecord> Records)
      : records(Records) {}

  uint64_t getColumnCount() override { return 5; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pick({"Loop", "Arithmetic FLOPS", "Memory FLOPS", "Other Ops",
                 "Arithmetic intensity"},
                Column, 0x7104);
  }
  StringRef getColumnDescription(uint64_t Column) override {
    // Looks at all records on each call, since one inexact loop is enough to need the footnote
    // about the star. With no records all_of is true and the footnote is left out.
    bool AllExact = all_of(records, [](const LoopFLOPSRecord &Record) {
      return Record.exact;
    });
    return pick(
        {LoopColumnDescription,
         "number of arithmetic floating point operations (as non-optimized "
         "assembly code)",
         "number of memory floating point operations (ie. reads, writes)",
         "number of other operations",
         AllExact
             ? "measures ratio between the floating point arithmetic "
               "operations and the memory operations that are required to "
               "support them"
             : "measures ratio between the floating point arithmetic "
               "operations and the memory operations that are required to "
               "support them\n*: estimate computation as the exact number of "
               "loop iterations could not be determined. It is an "
               "aproximation to a lower-bound of the value"},
        Column, 0x7104);
  }
  uint64_t getRowCount() override { return records.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    // Only the location column names a separator, the slash that divides the parts of a file path.
    return Column == 0 ? "/" : "";
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const LoopFLOPSRecord &Record = records[Row];
    // Chosen once per row, so the three counts and the ratio derived from them are marked alike.
    StringRef Mark = Record.exact ? "" : "*";
    switch (Column) {
    case 0:
      printLocation(OS, Record.location);
      return;
    case 1:
      OS << Record.flops << Mark;
      return;
    case 2:
      OS << Record.memoryFlops << Mark;
      return;
    case 3:
      OS << Record.otherOps << Mark;
      return;
    case 4:
      // A loop without memory operations has no ratio, so the cell stays empty instead of showing
      // the result of a division by zero. The casts keep the fraction: 6 arithmetic and 4 memory
      // operations print as 1.50, or 1.50* when the counts are estimates.
      if (Record.memoryFlops != 0)
        OS << formatv("{0:F2}{1}",
                      static_cast<float>(Record.flops) /
                          static_cast<float>(Record.memoryFlops),
                      Mark);
      return;
    default:
      failOnImpossibleColumn(0x7104, Column);
    }
  }

private:
  ArrayRef<LoopFLOPSRecord> records;
};

/// The rows of the per-variable tables: every entry of every loop, loop by
/// loop.
template <typename T> class LoopEntriesContentProvider : public TabularContentProvider {
public:
  // Flattens the entries so that a row number finds its entry directly: loops with two and three
  // entries give five rows, and row 2 is the first entry of the second loop. A loop without
  // entries adds no row. The rows are pointers into the loops' own entry lists, so those lists
  // must not grow, shrink or go away while the provider is in use.
  explicit LoopEntriesContentProvider(ArrayRef<LoopDataRecord<T>> Loops)
      : loops(Loops) {
    for (const LoopDataRecord<T> &Loop : Loops)
      for (const T &Entry : Loop.entries)
        rows.push_back(&Entry);
  }

  uint64_t getRowCount() override { return rows.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    return Column == 0 ? "/" : "";
  }

protected:
  ArrayRef<LoopDataRecord<T>> loops;
  std::vector<const T *> rows;
};

// One row per variable of each loop. The paradigm affects only the title of the OpenMP column; the
// number of columns, their order and the cells do not depend on it.
class LoopsDatascopingContentProvider
    : public LoopEntriesContentProvider<DatascopingVar> {
public:
  LoopsDatascopingContentProvider(ArrayRef<LoopDataRecord<DatascopingVar>> Loops,
                                  OpenMPParadigm Paradigm)
      : LoopEntriesContentProvider(Loops), paradigm(Paradigm) {}

  uint64_t getColumnCount() override { return 9; }
  StringRef getColumnTitle(uint64_t Column) override {
    // Stays inside the title lookup because the text varies with the paradigm. Each choice is a
    // literal, so the view returned by pick remains valid.
    StringRef OpenMP = paradigm == OpenMPParadigm::Multi     ? "OpenMP (multi)"
                       : paradigm == OpenMPParadigm::Offload ? "OpenMP (offload)"
                                                             : "";
    return pick({"Loop", "Variable", "Kind", "Read/Write", "Temporary",
                 "Compute Pattern", "Memory Pattern", OpenMP,
                 "OpenACC (offload)"},
                Column, 0x7105);
  }
  StringRef getColumnDescription(uint64_t Column) override {
    return pick(
        {LoopColumnDescription, "name of the variable",
         "variable datatype kind (scalar, pointer, array, dynarray, derived, "
         "other)",
         "whether the variable is read-only (\"ro\"), write-only (\"wo\"), "
         "read-write (\"rw\") within the loop",
         "specifies whether the variable is internal to the loop (i.e. in "
         "C/C++ it is declared within the loop body)",
         "parallel pattern (read-only, forall, scalar reduction, sparse "
         "reduction)",
         "access pattern (linear, row-major, column-major, other)",
         "OpenMP scoping (valid values: shared, private, reduction; special "
         "value: shared/atomic when atomic directive is also required)",
         "OpenACC scoping (valid values: copy, copyin, copyout; special "
         "values: copy/atomic, copyout/atomic when atomic directive is also "
         "required)"},
        Column, 0x7105);
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    // The row number counts through the entries of all loops, and column 0 shows the position
    // stored with the variable, not one taken from the loop record.
    const DatascopingVar &Var = *rows[Row];
    switch (Column) {
    case 0:
      printLocation(OS, Var.location);
      return;
    case 1:
      OS << Var.name;
      return;
    case 2:
      OS << getVariableKindName(Var.variableKind);
      return;
    case 3:
      // The short form is asked for here because this table's legend explains "ro", "wo" and "rw";
      // the memory accesses table asks for the long form.
      OS << getAccessKindName(Var.accessKind, /*Short=*/true);
      return;
    case 4:
      OS << Var.temporary.format(" x ");
      return;
    case 5:
      OS << getComputePatternName(Var.computePattern);
      return;
    case 6:
      OS << getMemoryPatternName(Var.memoryPattern);
      return;
    case 7:
      OS << Var.openmpClause;
      return;
    case 8:
      OS << Var.openaccClause;
      return;
    default:
      failOnImpossibleColumn(0x7105, Column);
    }
  }

private:
  OpenMPParadigm paradigm;
};

// One row per array access range. The verbose setting changes what the first column stands for,
// the place of the access instead of the loop, so its title, its legend text and its cell have to
// switch together.
class LoopsMemoryFootprintContentProvider
    : public LoopEntriesContentProvider<MemoryFootprintVar> {
public:
  LoopsMemoryFootprintContentProvider(
      ArrayRef<LoopDataRecord<MemoryFootprintVar>> Loops, bool Verbose)
      : LoopEntriesContentProvider(Loops), verbose(Verbose) {}

  uint64_t getColumnCount() override { return 3; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pick({verbose ? "Access" : "Loop", "Array", "Access ranges"}, Column,
                0x7106);
  }
  StringRef getColumnDescription(uint64_t Column) override {
    return pick(
        {verbose ? StringRef("variable access location")
                 : StringRef(LoopColumnDescription),
         "name of the variable",
         "index access range in the [<start>:<end>:<step>] format for "
         "loop-like indices. If <step> is omitted, it means that the step is "
         "'+1'. If both, <end> and <step> are omitted, it represents a "
         "constant access. These two formats can appear repeatedly or mixed "
         "in the case of multi-dimensional arrays"},
        Column, 0x7106);
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const MemoryFootprintVar &Var = *rows[Row];
    switch (Column) {
    case 0:
      // The position is tested before it is used. A verbose row without one falls through to
      // printLocation, which prints the "<invalid>" marker, so both modes treat a missing position
      // alike.
      if (verbose && Var.location)
        Var.location->printFunctionLocation(OS);
      else
        printLocation(OS, Var.location);
      return;
    case 1:
      OS << Var.name;
      return;
    case 2:
      OS << Var.accessRanges;
      return;
    default:
      failOnImpossibleColumn(0x7106, Column);
    }
  }

private:
  bool verbose;
};

// One row per use of an array variable. It adds no state to the base class, so the inherited
// constructor is enough.
class LoopsMemoryAccessesContentProvider
    : public LoopEntriesContentProvider<MemoryAccessVarUse> {
public:
  using LoopEntriesContentProvider::LoopEntriesContentProvider;

  uint64_t getColumnCount() override { return 5; }
  StringRef getColumnTitle(uint64_t Column) override {
    return pick({"Variable use", "Array", "Usages", "Pattern", "Properties"},
                Column, 0x7107);
  }
  StringRef getColumnDescription(uint64_t Column) override {
    return pick(
        {"variable access location following the syntax "
         "<file>:<function>:<line>:<column>",
         "name of the array variable",
         "whether the variable access is a read or a write",
         "access pattern (sequential, strided, invariant, non-sequential, "
         "indirect)",
         "additional properties for each access pattern. For sequential you "
         "can get the order of iteration(row-major,column-major). For "
         "strided you can get the stride. For invariant you can get the "
         "invariant value. For indirect you can get the array which performs "
         "the indirection"},
        Column, 0x7107);
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const MemoryAccessVarUse &Use = *rows[Row];
    switch (Column) {
    case 0:
      printLocation(OS, Use.location);
      return;
    case 1:
      OS << Use.name;
      return;
    case 2:
      OS << getAccessKindName(Use.accessKind, /*Short=*/false);
      return;
    case 3:
      OS << getAccessPatternName(Use.accessPattern);
      return;
    case 4:
      OS << Use.properties;
      return;
    default:
      failOnImpossibleColumn(0x7107, Column);
    }
  }
};

bool isTestable(const OutputStreams &Streams) {
  return (Streams.flags & Testable) != 0;
}

// Creates the tree for tables with one row per loop. It starts without entries; the caller fills
// them in from the records the table shows.
std::unique_ptr<SingleElementTreeIndentationFormat>
makeLoopTree(const OutputStreams &Streams) {
  auto Format = std::make_unique<SingleElementTreeIndentationFormat>();
  Format->allowEllipsis = !(Streams.flags & NoEllipsis);
  return Format;
}

// Sorts inside each loop only, so the order of the loops stays as collected. The sort is stable
// because one name can occur more than once in a loop: entries b, a1, a2, where the last two are
// both named a, become a1, a2, b and never a2, a1, b. It has to run before the rows are written or
// the tree is built.
template <typename T> void sortEntriesByName(std::vector<LoopDataRecord<T>> &Loops) {
  for (LoopDataRecord<T> &Loop : Loops)
    std::stable_sort(Loop.entries.begin(), Loop.entries.end(),
                     [](const T &A, const T &B) { return A.name < B.name; });
}

/// The multi-element tree of a per-variable table: each loop a heading
/// line, its entries drawn with arrows under it.
template <typename T>
std::unique_ptr<MultiElementTreeIndentationFormat>
makeEntryTree(const OutputStreams &Streams,
              ArrayRef<LoopDataRecord<T>> Loops) {
  auto Format = std::make_unique<MultiElementTreeIndentationFormat>();
  Format->allowEllipsis = !(Streams.flags & NoEllipsis);
  // Lives outside the loop so that what isNewFile keeps in it carries over from one loop record to
  // the next; a fresh string per record would lose it.
  std::string Remembered;
  for (const LoopDataRecord<T> &Loop : Loops) {
    TreeEntry Header;
    Header.level = Loop.depth;
    Header.startsNewTree = isNewFile(Loop.location, Remembered);
    // The heading stands for the loop itself and has no row in the provider, which lists entries
    // only. A loop with two entries therefore makes three tree entries for two table rows, and
    // this flag marks the extra one.
    Header.headerOnly = true;
    Header.showLocation = false;
    Header.location = Loop.location;
    Format->entries.push_back(std::move(Header));
    for (const T &Entry : Loop.entries) {
      TreeEntry Row;
      // Entries sit one level below their loop, so under a loop of depth 2 they are at level 3.
      Row.level = Loop.depth + 1;
      Row.arrow = true;
      Row.location = Entry.location;
      // An entry shows its position only when that tells more than the heading: when just one of
      // the two positions is known, or when both are known and differ. If both are missing or both
      // are equal, it is hidden. The presence tests come first, so neither optional is read while
      // empty.
      Row.showLocation =
          Loop.location.has_value() != Entry.location.has_value() ||
          (Loop.location && Entry.location &&
           !Loop.location->equals(*Entry.location));
      Format->entries.push_back(std::move(Row));
    }
  }
  // Runs after the last entry has been added, since it works on the complete list.
  finalizeTreeEntries(Format->entries);
  return Format;
}

// Common ending of the three per-variable reports. The provider and Loops must come from the same
// records, already sorted, because the tree is built from Loops while the cells come from the
// provider.
template <typename T>
void renderEntryTable(OutputStreams &Streams, Tool &TheTool,
                      TabularContentProvider &Provider,
                      ArrayRef<LoopDataRecord<T>> Loops) {
  // Stays null for formats other than text, and renderTable then gets no tree. The blank line is
  // also limited to text, so the other formats start with the table itself.
  std::unique_ptr<MultiElementTreeIndentationFormat> Format;
  if (Streams.format == OutputFormat::Text) {
    Streams.output << "\n";
    Format = makeEntryTree(Streams, Loops);
  }
  renderTable(Streams, Provider, TheTool, Format.get(),
              TheTool.getTableRenderFlags());
}

// Wraps the table in an object of its own under Key. The stream must already be inside an open
// object, because attributes are only valid there.
void writeDataTableSection(llvm::json::OStream &JSON, StringRef Key,
                           TabularContentProvider &Provider) {
  JSON.attributeObject(Key, [&] { writeJsonDataTable(JSON, Provider); });
}

} // namespace

// Heading and tree belong to text output only; other formats get the bare table. The tree and the
// provider both read Results.summaries, which keeps tree entries and rows matched.
void printLoopSummaryReport(OutputStreams &Streams, LoopResults &Results,
                            Tool &TheTool) {
  std::unique_ptr<SingleElementTreeIndentationFormat> Format;
  if (Streams.format == OutputFormat::Text) {
    Streams.output << "\n";
    printHeading(Streams.output, "LOOP SUMMARY REPORT");
    Streams.output << "\n\n";
    Format = makeLoopTree(Streams);
    buildLoopTreeEntries(Format->entries, Results.summaries);
  }
  LoopsSummaryContentProvider Provider(Results.summaries, TheTool,
                                       isTestable(Streams));
  renderTable(Streams, Provider, TheTool, Format.get(),
              TheTool.getTableRenderFlags());
}

// Builds its tree by hand, record by record, because the FLOPS records are a separate list from
// the summaries. The order has to be that of Results.flops, since the provider numbers its rows by
// it.
void printLoopFLOPSReport(OutputStreams &Streams, LoopResults &Results,
                          Tool &TheTool) {
  std::unique_ptr<SingleElementTreeIndentationFormat> Format;
  if (Streams.format == OutputFormat::Text) {
    Streams.output << "\n";
    Format = makeLoopTree(Streams);
    // Shared by all calls below, so that each one can build on what the earlier ones left in it.
    std::string Remembered;
    for (const LoopFLOPSRecord &Record : Results.flops)
      appendTreeEntry(Format->entries, Record.location, Record.depth,
                      Remembered);
    finalizeTreeEntries(Format->entries);
  }
  LoopsFLOPSContentProvider Provider(Results.flops);
  renderTable(Streams, Provider, TheTool, Format.get(),
              TheTool.getTableRenderFlags());
}

// Sorts the caller's results in place, so a later report from the same results sees the sorted
// order. Sorting comes first because the tree and the rows both follow the order of the entries.
void printDatascopingReport(OutputStreams &Streams, LoopResults &Results,
                            Tool &TheTool) {
  sortEntriesByName(Results.datascoping);
  LoopsDatascopingContentProvider Provider(
      Results.datascoping,
      DatascopingOptions(TheTool.arguments).getOpenMPParadigm());
  renderEntryTable<DatascopingVar>(Streams, TheTool, Provider,
                                   Results.datascoping);
}

// The verbose option is read here and passed to the provider, which uses it to choose between the
// loop and the access wording of the first column.
void printMemoryFootprintReport(OutputStreams &Streams, LoopResults &Results,
                                Tool &TheTool) {
  sortEntriesByName(Results.memoryFootprint);
  LoopsMemoryFootprintContentProvider Provider(
      Results.memoryFootprint,
      MemoryFootprintOptions(TheTool.arguments).isVerbose());
  renderEntryTable<MemoryFootprintVar>(Streams, TheTool, Provider,
                                       Results.memoryFootprint);
}

// Works as the other per-variable reports do, but takes no option of its own: the table looks the
// same for each setting of the command line apart from the common rendering flags.
void printMemoryAccessesReport(OutputStreams &Streams, LoopResults &Results,
                               Tool &TheTool) {
  sortEntriesByName(Results.memoryAccesses);
  LoopsMemoryAccessesContentProvider Provider(Results.memoryAccesses);
  renderEntryTable<MemoryAccessVarUse>(Streams, TheTool, Provider,
                                       Results.memoryAccesses);
}

// Uses the same provider as the text report, so a change to its columns or cells reaches both
// outputs.
void writeLoopSummaryJson(OutputStreams &Streams, LoopResults &Results,
                          Tool &TheTool, llvm::json::OStream &JSON) {
  LoopsSummaryContentProvider Provider(Results.summaries, TheTool,
                                       isTestable(Streams));
  writeDataTableSection(JSON, "LoopSummary", Provider);
}

void writeFLOPSJson(LoopResults &Results, llvm::json::OStream &JSON) {
  LoopsFLOPSContentProvider Provider(Results.flops);
  writeDataTableSection(JSON, "FLOPS", Provider);
}

// Sorts again and does not rely on the text report having run, so either can be called alone or in
// any order. Sorting a second time changes nothing, because the sort is stable.
void writeDatascopingJson(LoopResults &Results, Tool &TheTool,
                          llvm::json::OStream &JSON) {
  sortEntriesByName(Results.datascoping);
  LoopsDatascopingContentProvider Provider(
      Results.datascoping,
      DatascopingOptions(TheTool.arguments).getOpenMPParadigm());
  writeDataTableSection(JSON, "Datascoping", Provider);
}

// Reads the verbose option just as the text report does, so both describe the first column in the
// same way.
void writeMemoryFootprintJson(LoopResults &Results, Tool &TheTool,
                              llvm::json::OStream &JSON) {
  sortEntriesByName(Results.memoryFootprint);
  LoopsMemoryFootprintContentProvider Provider(
      Results.memoryFootprint,
      MemoryFootprintOptions(TheTool.arguments).isVerbose());
  writeDataTableSection(JSON, "MemoryFootprint", Provider);
}

void writeMemoryAccessesJson(LoopResults &Results, llvm::json::OStream &JSON) {
  sortEntriesByName(Results.memoryAccesses);
  LoopsMemoryAccessesContentProvider Provider(Results.memoryAccesses);
  writeDataTableSection(JSON, "MemoryAccesses", Provider);
}

// --- Suggestions

namespace {

// Filter for a command that changes to another subcommand: general options and the inputs pass,
// while options tied to the current report do not.
bool keepGeneralOptionsAndInputs(void *, OptionID ID) {
  return optionMatches(ID, OptionID::GeneralGroup) ||
         optionMatches(ID, OptionID::Input);
}

/// Drops the report's own diagnose option, which the data-scoping command
/// replaces, and the inputs, which its loop replaces.
bool dropReportKindAndInputs(void *, OptionID ID) {
  // Lists the report options one by one. A new kind of report has to be added here, or its option
  // would stay in the suggested command next to the data-scoping one.
  for (OptionID Kind :
       {OptionID::Summary, OptionID::CompilerEfficiency, OptionID::Flops,
        OptionID::Datascoping, OptionID::MemoryFootprint,
        OptionID::MemoryAccesses, OptionID::Input})
    if (optionMatches(ID, Kind))
      return false;
  return true;
}

// Used when the position of a single loop takes the place of the inputs; the other options of the
// command are kept.
bool dropInputs(void *, OptionID ID) {
  return !optionMatches(ID, OptionID::Input);
}

// The suggestion adds this option with its own value, so an earlier setting is left out and does
// not appear twice.
bool dropShowFailures(void *, OptionID ID) {
  return !optionMatches(ID, OptionID::ShowFailuresEq);
}

} // namespace

// Collects all suggestions in a buffer first, because the heading may be written only when there
// is at least one. Up to four can appear: two for the compiler-efficiency report, one for data
// scoping and one for files that failed. Their commands are derived from the arguments of the
// current run.
void printLoopReportSuggestions(OutputStreams &Streams, Tool &TheTool,
                                ArrayRef<LoopSummaryRecord> Loops,
                                uint64_t FailedFiles) {
  const ParsedArguments &Arguments = TheTool.arguments;
  std::string Buffer;
  raw_string_ostream OS(Buffer);
  // A string stream has colours off by default, so the setting of the real output is copied to it
  // before anything is printed.
  OS.enable_colors(Streams.output.colors_enabled());

  if (Arguments.getSubcommand() == Subcommand::Diagnose &&
      Arguments.getDiagnoseKind() == DiagnoseKind::CompilerEfficiency) {
    // --show-messages wants its inputs narrowed to loops or functions: the
    // command names the first loop of the report in place of the inputs.
    const LoopSummaryRecord *First =
        llvm::find_if(Loops, [](const LoopSummaryRecord &Loop) {
          // Only a loop with a known start can be named on a command line, so loops without one
          // are passed over.
          return Loop.summary.beginPosition.has_value();
        });
    // The test against end() covers an empty list as well as a list in which no loop has a
    // position; First must not be read in either case. The suggestion is also left out when the
    // messages are being shown already.
    if (!CompilersSupportOptions(TheTool.arguments).showMessages() &&
        First != Loops.end()) {
      OS << formatv("  Use {0} to get details on the messages reported by "
                    "each compiler for a loop, e.g.:\n",
                    getOptionSpelling(OptionID::ShowMessages));
      OS.indent(8);
      ExtraOption Extra{OptionID::ShowMessages, std::nullopt};
      Arguments.printCommandLine(OS, Arguments.getSubcommand(), Extra,
                                 First->summary.beginPosition, dropInputs,
                                 nullptr, 1);
      OS << "\n\n";
    }
    // This one does not need an example loop, so it appears even when the suggestion above is left
    // out.
    OS << "  Find out the actionable insights related to vectorization:\n";
    OS.indent(8);
    // The filter drops the current report's own options, so the category and the level of detail
    // for the new subcommand are added here.
    ExtraOption Extras[] = {{OptionID::OnlyCategories, std::string("vector")},
                            {OptionID::Verbose, std::nullopt}};
    Arguments.printCommandLine(OS, Subcommand::Checks, Extras, std::nullopt,
                               keepGeneralOptionsAndInputs, nullptr, 1);
    OS << "\n\n";
  }

  // Each pointer keeps the first loop of its kind, and one loop can serve as both. They point into
  // Loops and are used only within this call.
  const LoopSummaryRecord *Unknown = nullptr, *Analysable = nullptr;
  for (const LoopSummaryRecord &Loop : Loops) {
    if (!Loop.summary.beginPosition)
      continue;
    if (!Unknown &&
        Loop.summary.computePatterns.contains(ComputePattern::NotApplicable))
      Unknown = &Loop;
    if (!Analysable && Loop.summary.analyzed)
      Analysable = &Loop;
  }
  // A loop with an undetermined pattern wins over one that was merely analysed, wherever it stands
  // in the list. If the first loop is analysed and the third has an undetermined pattern, the
  // third is named and the text speaks of missing patterns. With neither kind the suggestion is
  // left out.
  if (const LoopSummaryRecord *Example = Unknown ? Unknown : Analysable) {
    OS << (Unknown ? "  Patterns could not be determined for some loops, you "
                     "can get more information using the data scoping "
                     "report:\n"
                   : "  Get more details about the data scoping of each "
                     "variable within a loop, e.g.:\n");
    OS.indent(8);
    ExtraOption Extra{OptionID::Datascoping, std::nullopt};
    Arguments.printCommandLine(OS, Subcommand::Diagnose, Extra,
                               Example->summary.beginPosition,
                               dropReportKindAndInputs, nullptr, 1);
    OS << "\n\n";
  }

  // Makes sense only when something failed and the failures are not being shown yet. The number of
  // files picks the wording: 1 begins with "One", 2 or more with "Some".
  if (!(Arguments.getFlags() & ShowFailures) && FailedFiles != 0) {
    OS << formatv("  {0} {1} could not be analyzed, to get more details:\n",
                  FailedFiles == 1 ? "One" : "Some",
                  zq::PluralizeAdapter("file", FailedFiles));
    OS.indent(8);
    ExtraOption Extra{OptionID::ShowFailuresEq, std::string("all")};
    Arguments.printCommandLine(OS, Arguments.getSubcommand(), Extra,
                               std::nullopt, dropShowFailures, nullptr, 1);
    OS << "\n\n";
  }

  // Buffer is read directly below, so text still held by the stream has to reach it first.
  OS.flush();
  Streams.output << "\n";
  // The line break above is written in either case; without suggestions it is the only output, and
  // the heading is skipped.
  if (Buffer.empty())
    return;
  printHeading(Streams.output, "SUGGESTIONS");
  Streams.output << "\n\n" << Buffer;
}

} // namespace talvo
