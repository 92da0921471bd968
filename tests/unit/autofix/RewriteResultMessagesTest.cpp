/*
 * These tests pin the exact text that tells a user what came of a rewrite: the software a variant
 * needs, the names of the variants, the line for each report and the closing line when nothing was
 * changed. Printers write into local strings through llvm::raw_string_ostream, so commas, indents
 * and newlines are part of what is checked. The last test covers the order in which stored reports
 * come back for one file.
 */
#include "autofix/RewriteResultMessages.h"
#include "autofix/RewriteResultPrinter.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

CodeGenVariant variant(AutoFixKind Kind, std::optional<AutoFixKind> Combined = {},
                       bool Teams = true) {
  CodeGenVariant V;
  V.Kind = Kind;
  V.CombinedKind = Combined;
  V.Teams = Teams;
  return V;
}

TEST(RewriteResultMessagesTest, SoftwareRequirements) {
  using K = AutoFixKind;
  // Codes 5 and 8 together give a single OpenMP entry, and code 0 gives an empty text even though
  // a variant is present. In the combined row multithreading is listed before simd, although simd
  // is the main kind.
  struct Case {
    std::set<int> codes;
    std::vector<CodeGenVariant> variants;
    const char *expected;
  } Cases[] = {
      {{7, 12},
       {variant(K::OmpParallelLoop), variant(K::AccParallelLoop)},
       "OpenMP version 4.5 with multithreading capabilities, OpenACC version "
       "2.7 with offloading capabilities"},
      {{5, 8}, {variant(K::OmpParallelLoop)},
       "OpenMP version 5.0 with multithreading capabilities"},
      {{15}, {variant(K::IntelIvdep)}, "Intel compiler with simd capabilities"},
      {{7}, {variant(K::OmpSimd, K::OmpParallelLoop)},
       "OpenMP version 4.5 with multithreading, simd capabilities"},
      {{0}, {variant(K::OmpParallelLoop)}, ""},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(collectSoftwareRequirements(C.codes, C.variants), C.expected);
}

TEST(RewriteResultMessagesTest, VariantNamesKeepFirstOccurrences) {
  using K = AutoFixKind;
  // Three variants give three names: the repeated one is not collapsed and the combined kind adds
  // no fourth.
  EXPECT_EQ(getVariantNames({variant(K::OmpParallelLoop),
                             variant(K::OmpParallelLoop),
                             variant(K::OmpSimd, K::OmpParallelLoop)}),
            "'multi-threading','multi-threading' and 'simd'");
  EXPECT_EQ(getVariantNames({}), "");
}

TEST(RewriteResultMessagesTest, ReportLines) {
  ParallelizationReport R;
  R.location = FilePosition("k.c", "main", 5, 3);
  R.codegenSuccess = true;
  EngineMessage M;
  M.text = "reason";
  M.severity = MessageSeverity::Warning;
  R.messages.push_back(M);
  std::string Detailed, Brief;
  llvm::raw_string_ostream D(Detailed), B(Brief);
  printRewriteReport(D, R, "loop", "multi-threading", "", "", true);
  printRewriteReport(B, R, "loop", "multi-threading", "", "", false);
  EXPECT_EQ(Brief, "  Successfully applied AutoFix to the loop at "
                   "'k.c:main:5:3' [using multi-threading]\n");
  // The final newline of the brief text is left out of the comparison because the detailed line
  // goes on with a colon there, followed by the messages.
  EXPECT_EQ(Detailed.substr(0, Brief.size() - 1), Brief.substr(0, Brief.size() - 1));
  EXPECT_NE(Detailed.find("]:\n      ["), std::string::npos);

  // Only the location is set, so a report whose success flag is untouched prints as a failure,
  // under the second heading, and an invalid position is still listed.
  LoopInterchangeReport L;
  L.location = FilePosition("k.c", "", 2, 1);
  std::string Interchange;
  llvm::raw_string_ostream I(Interchange);
  printRewriteReport(I, L, "loop", "loop interchange", "[INFO] Loops interchanged:",
                     "[INFO] Failed to interchange loops:", true);
  EXPECT_EQ(Interchange,
            "  Could not apply AutoFix to the loop at 'k.c:2:1' [using loop "
            "interchange]:\n      [INFO] Failed to interchange loops:\n"
            "        - k.c:2:1\n        - <invalid>\n");
}

TEST(RewriteResultMessagesTest, NoRewriteApplied) {
  auto Print = [](bool God, std::vector<FilePosition> Others) {
    std::string Text;
    llvm::raw_string_ostream OS(Text);
    printNoRewriteApplied(OS, God, "loops", "'multi-threading'", "k.c", Others);
    return Text;
  };
  EXPECT_EQ(Print(false, {}),
            "\nNone of the provided loops for file 'k.c' are suitable to rewrite "
            "using 'multi-threading'. As a matter of fact, no opportunities were "
            "found in this file.\n");
  // One position takes "was", two take "were".
  EXPECT_NE(Print(false, {FilePosition("k.c", "", 3, 1)})
                .find(" However, the following was found:\n    k.c:3:1\n"),
            std::string::npos);
  EXPECT_NE(Print(false, {FilePosition("k.c", "", 3, 1), FilePosition("k.c", "", 9, 1)})
                .find("following were found"),
            std::string::npos);
  // With the flag set, the position passed in is not printed.
  EXPECT_EQ(Print(true, {FilePosition("k.c", "", 3, 1)}),
            "\nNo auto-'multi-threading' opportunities were found for file k.c\n");
  // After the reports of the file, each with its reason, the closing line
  // does not deny that there were any.
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printNoRewriteApplied(OS, false, "procedures", "implicit none", "k.f", {}, true);
  EXPECT_EQ(Text, "\nNo rewrite was applied to file 'k.f'.\n");
}

TEST(RewriteResultMessagesTest, ReportsComeOutInArrivalOrder) {
  RewriteResults<ParallelizationReport> Results;
  // Depth serves as a tag for the order of arrival, so the result shows where each report went.
  auto Add = [&](unsigned Line, unsigned Column, unsigned Depth) {
    ParallelizationReport R;
    R.location = FilePosition("dir/../k.c", "", Line, Column);
    R.opportunityDepth = Depth;
    Results.addReport(R);
  };
  Add(7, 3, 0);
  Add(2, 1, 1);
  Add(7, 9, 2);
  Add(7, 3, 3);
  ParallelizationReport NoPlace;
  Results.addReport(NoPlace);
  std::vector<unsigned> Order;
  for (const ParallelizationReport &R : collectFileReports(Results, "k.c"))
    Order.push_back(R.opportunityDepth);
  EXPECT_EQ(Order, (std::vector<unsigned>{0, 3, 2, 1}));
}

} // namespace
