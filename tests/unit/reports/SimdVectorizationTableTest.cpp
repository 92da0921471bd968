/*
 * Checks the SIMD comparison table as JSON and the list of compiler commands printed for it. Rows
 * come from makeRow, which derives the verification outcome from the SIMD outcome; that in turn
 * decides whether a row's command is listed. The table tests parse the JSON back and look cells up
 * by column title, while the command test compares the printed text in full. Commands are found
 * through a map from source path to compiler runs, filled alongside the rows.
 */
#include "compilers/TargetCompiler.h"
#include "reports/SimdVectorizationTable.h"
#include "support/OutputStreams.h"

#include "support/ArgumentFlag.h"

#include "llvm/Support/JSON.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

using namespace talvo;
using namespace llvm;

namespace {

// The two names differ on purpose: displayName titles the compiler's column in the table, and name
// starts the printed commands.
TargetCompilerInfo makeGcc() {
  TargetCompilerInfo Gcc;
  Gcc.kind = SupportedCompilerKind::Gcc;
  Gcc.displayName = "gcc-12.2.0";
  Gcc.name = "gcc";
  return Gcc;
}

// The row stores the compiler as a pointer, so the caller's object must outlive it. Null is
// allowed and stands for no compiler.
SimdComparisonRow makeRow(StringRef Path, unsigned Line, SimdOutcome Outcome,
                          VectorizationStatus Reason,
                          const TargetCompilerInfo *Compiler) {
  SimdComparisonRow Row;
  Row.loopLocation = FilePosition(Path, "f", Line, 3);
  Row.verifiedLocation = *Row.loopLocation;
  Row.simdOutcome = Outcome;
  Row.simdNoReason = Reason;
  Row.compiler = Compiler;
  // Only an Auto outcome counts as verified here. Rows made with another outcome are marked
  // NotApplicable.
  Row.verificationOutcome = Outcome == SimdOutcome::Auto
                                ? SimdVerificationOutcome::Vectorized
                                : SimdVerificationOutcome::NotApplicable;
  return Row;
}

// The array is returned by value, as the parsed document it comes from ends with this function.
json::Array writeTable(ArrayRef<SimdComparisonRow> Rows) {
  OutputStreams Streams(nulls(), nulls(), "", OutputFormat::Json, Testable,
                        nulls(), ColorMode::Never);
  std::string Text;
  raw_string_ostream OS(Text);
  {
    // The inner scope ends the JSON stream, which flushes it, before the text is parsed. The table
    // is written as a member, so it needs an object open around it.
    json::OStream JSON(OS);
    JSON.object([&] { writeSimdTableJson(Streams, JSON, Rows); });
  }
  Expected<json::Value> Parsed = json::parse(Text);
  EXPECT_TRUE(static_cast<bool>(Parsed));
  return *Parsed->getAsObject()->getArray("DataTable");
}

std::string printCommands(ArrayRef<SimdComparisonRow> Rows,
                          const SimdCompilerRunMap &Runs, bool AllSimd) {
  std::string Text;
  raw_string_ostream OS(Text);
  printSimdVerificationCommands(OS, Rows, Runs, AllSimd);
  return Text;
}

} // namespace

TEST(SimdVectorizationTable, VerdictCells) {
  TargetCompilerInfo Gcc = makeGcc();
  struct Case {
    SimdOutcome outcome;
    VectorizationStatus reason;
    const char *cell;
  } Cases[] = {
      {SimdOutcome::Auto, VectorizationStatus::NotApplicable, "auto"},
      {SimdOutcome::Yes, VectorizationStatus::NotApplicable, "yes"},
      {SimdOutcome::No, VectorizationStatus::NoCost, "no (cost)"},
      {SimdOutcome::No, VectorizationStatus::NotApplicable, "no (othr)"},
      {SimdOutcome::No, VectorizationStatus::Auto, "no (othr)"},
      {SimdOutcome::Skipped, VectorizationStatus::NotApplicable, "skipped"},
  };
  std::vector<SimdComparisonRow> Rows;
  for (const Case &C : Cases)
    Rows.push_back(makeRow("/src/k.c", 5, C.outcome, C.reason, &Gcc));
  json::Array Table = writeTable(Rows);
  // Rows are neither merged nor reordered, although the seven share one location; that lets the
  // cells be compared by index.
  ASSERT_EQ(Table.size(), std::size(Cases));
  for (size_t I = 0; I < Table.size(); ++I) {
    const json::Object &Row = *Table[I].getAsObject();
    // The cell joins path, function, line and column with colons; "f" and 3 are the fixed values
    // from makeRow.
    EXPECT_EQ(Row.getString("Loop"), "/src/k.c:f:5:3");
    // makeRow sets no result for the compiler itself, hence "n/a" in its column.
    EXPECT_EQ(Row.getString("gcc-12.2.0"), "n/a");
    EXPECT_EQ(Row.getString("Talvo YYYY.X.Z"), Cases[I].cell) << I;
  }
}

TEST(SimdVectorizationTable, NoCompilerTitlesTheColumnPlaceholder) {
  json::Array Table = writeTable(
      {makeRow("k.c", 5, SimdOutcome::Auto, VectorizationStatus::Auto, nullptr)});
  ASSERT_EQ(Table.size(), 1u);
  // A present key is enough; the cell's value is not looked at.
  EXPECT_TRUE(Table[0].getAsObject()->get("<compiler>"));
}

TEST(SimdVectorizationTable, VerificationCommands) {
  TargetCompilerInfo Gcc = makeGcc();
  SimdCompilerRunMap Runs;
  std::vector<SimdComparisonRow> Rows;
  // Files c, a, b, one command each, found in that order.
  for (StringRef Name : {"/src/c.c", "/src/a.c", "/src/b.c"}) {
    SimdCompilerRun Run;
    Run.compiler = &Gcc;
    // The arguments hold the bare file name, while the map key is the full path, so the printed
    // commands do not show the folder.
    Run.arguments = {"-O2", "-c", sys::path::filename(Name).str()};
    // The key has to equal the path in the row's location for the two to be brought together.
    Runs[Name].push_back(Run);
    Rows.push_back(
        makeRow(Name, 1, SimdOutcome::Auto, VectorizationStatus::Auto, &Gcc));
  }
  // Three commands come out sorted, a, b, c, although they were found as c, a, b. The paths passed
  // here are not SIMD-only, so no flag is added.
  EXPECT_EQ(printCommands(Rows, Runs, /*AllSimd=*/false),
            "\nCompiler commands used by Talvo to verify the auto-generated "
            "code:\n  gcc -O2 -c a.c\n  gcc -O2 -c b.c\n  gcc -O2 -c c.c\n");
  // Two commands keep their order; a SIMD-only run adds the SIMD flag.
  EXPECT_EQ(printCommands(ArrayRef(Rows).take_front(2), Runs, true),
            "\nCompiler commands used by Talvo to verify the auto-generated "
            "code:\n  gcc -O2 -c c.c -fopenmp-simd\n"
            "  gcc -O2 -c a.c -fopenmp-simd\n");
  // A single command turns the heading to the singular.
  EXPECT_EQ(printCommands(ArrayRef(Rows).take_front(1), Runs, false),
            "\nCompiler command used by Talvo to verify the auto-generated "
            "code:\n  gcc -O2 -c c.c\n");
  // Rows without a verification list nothing.
  Rows[0].verificationOutcome = SimdVerificationOutcome::NotApplicable;
  // The run for this file is still in the map, but without a verified row even the heading is left
  // out.
  EXPECT_EQ(printCommands(ArrayRef(Rows).take_front(1), Runs, false), "");
}
