/*
 * Fills checks by hand, turns them into records with buildCheckRecord and compares the fields of
 * the result. Each test starts from makeCheck, changes what it is about and calls build, which
 * returns an empty optional when no record can be made. The tests of fixes and of the pure
 * directives note also pass a context with a language and a Tool, because the suggested commands
 * repeat the compiler words of that Tool.
 */
#include "results/CheckRecord.h"

#include "ChecksTool.h"
#include "compilers/TargetCompilerCache.h"

#include "model/Check.h"

#include "llvm/Support/FileSystem.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;

namespace {

ZQOpaqueCheck makeCheck(ZQCheckID Id,
                        std::vector<ZQOpaquePosition> Positions = {
                            zq::makePosition("/w/a.f90", 10, 3, 0)}) {
  ZQOpaqueCheck Check;
  Check.Id = Id;
  Check.Positions = std::move(Positions);
  return Check;
}

// The check is taken by non-const reference because buildCheckRecord wants its address. Without a
// context argument the record is built from an empty one, with no Tool.
std::optional<CheckRecord> build(ZQOpaqueCheck &Check,
                                 const CheckRecordContext &Context = {}) {
  return buildCheckRecord(&Check, Context);
}

/// A Tool for `talvo checks a.f90 -- gfortran -c a.f90`.
std::unique_ptr<Tool> makeTool() {
  // The array is static because the returned Tool outlives this function and still refers to these
  // words.
  static const char *Argv[] = {"talvo",    "checks", "/w/a.f90", "--",
                               "gfortran", "-c",     "a.f90"};
  return makeChecksTool({"/w/a.f90"}, Argv);
}

TEST(CheckRecord, PositionsOfLegacyChecksNameTheFileOnly) {
  ZQOpaqueCheck Legacy = makeCheck(53), Other = makeCheck(54);
  std::optional<CheckRecord> A = build(Legacy), B = build(Other);
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->positions.front().getLine(), 0u);
  EXPECT_EQ(A->positions.front().getColumn(), 0u);
  EXPECT_EQ(A->positions.front().getPath(), "/w/a.f90");
  EXPECT_EQ(B->positions.front().getLine(), 10u);
  EXPECT_EQ(B->positions.front().getColumn(), 3u);
  EXPECT_EQ(A->title, "Avoid using legacy Fortran constructs");
}

// One unusable position spoils the whole check: Second has usable positions before and after the
// bad one and still gives no record.
TEST(CheckRecord, UnusablePositionsGiveNoRecord) {
  ZQOpaqueCheck None = makeCheck(12, {});
  ZQOpaquePosition NoFile = zq::makePosition("/w/b.c", 2, 1, 0);
  NoFile.FilePath.reset();
  ZQOpaqueCheck Second =
      makeCheck(12, {zq::makePosition("/w/b.c", 1, 1, 0), NoFile,
                     zq::makePosition("/w/b.c", 3, 1, 0)});
  EXPECT_FALSE(build(None));
  EXPECT_FALSE(build(Second));
}

TEST(CheckRecord, SuggestionsAndAbsolutePaths) {
  ZQOpaqueCheck Reduction = makeCheck(45);
  // This text must not reach the record: for ID 45 the 'rewrite' hint takes its place.
  Reduction.Suggestion = "the library's own";
  std::optional<CheckRecord> R = build(Reduction);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->suggestion.value_or(""),
            "Use 'rewrite' to automatically optimize the code");

  // Three positions name two different files, so absolutePaths gets two entries. The key is the
  // path as written, and the value is absolute with ".." resolved: "src/../b.c" becomes the
  // current directory plus "/b.c".
  ZQOpaqueCheck Plain = makeCheck(12, {zq::makePosition("src/../b.c", 1, 1, 0),
                                       zq::makePosition("/x/y.c", 2, 1, 0),
                                       zq::makePosition("/x/y.c", 3, 1, 0)});
  std::optional<CheckRecord> P = build(Plain);
  ASSERT_TRUE(P);
  EXPECT_FALSE(P->suggestion);
  EXPECT_TRUE(P->autoFixLines.empty());
  EXPECT_FALSE(P->autoFixAvailable);
  llvm::SmallString<128> Expected;
  llvm::sys::fs::current_path(Expected);
  Expected += "/b.c";
  // The size is checked before the lookups, since operator[] on a map adds a missing key and would
  // change the count.
  EXPECT_EQ(P->absolutePaths.size(), 2u);
  EXPECT_EQ(P->absolutePaths["src/../b.c"], Expected);
  EXPECT_EQ(P->absolutePaths["/x/y.c"], "/x/y.c");
}

TEST(CheckRecord, RelatedCodeKeepsEmptyBlocksAndDropsUnusableItems) {
  ZQOpaqueCheck Check = makeCheck(12);
  ZQOpaqueCheckRelatedCode Block;
  Block.Items.push_back({zq::makePosition("/w/a.f90", 4, 1, 0), "first"});
  Block.Items.push_back({zq::makeInvalidPosition(), "dropped"});
  Block.Items.push_back({zq::makePosition("/w/a.f90", 6, 1, 0), std::nullopt});
  Check.mutableRelated() = {Block, ZQOpaqueCheckRelatedCode()};
  std::optional<CheckRecord> R = build(Check);
  ASSERT_TRUE(R);
  ASSERT_EQ(R->relatedCodes.size(), 2u);
  EXPECT_EQ(R->relatedCodes[0].subtitle, "");
  ASSERT_EQ(R->relatedCodes[0].lines.size(), 2u);
  EXPECT_EQ(R->relatedCodes[0].lines[0].title.value_or(""), "first");
  EXPECT_EQ(R->relatedCodes[0].lines[1].position.getLine(), 6u);
  EXPECT_TRUE(R->relatedCodes[1].lines.empty());
}

struct AutoFixCase {
  const char *name;
  // The printed ID cannot be worked out from this number: 8 appears as zqr008, but 47 as zqr053.
  ZQCheckID id;
  std::optional<SourceLanguage> language;
  // Switches on the fix kinds and the fixable file of the check, and also puts the file into the
  // context.
  bool fixable;
  std::vector<std::string> lines;
  bool available;
};

TEST(CheckRecord, AutoFixLines) {
  std::unique_ptr<Tool> TheTool = makeTool();
  TargetCompilerCache Compilers;
  // Indented by four blanks because it stands under a variant heading. The fix for ID 8 has no
  // variants, so its row expects the text without the indent.
  const std::string Unavailable = "    << AutoFix unavailable >>";
  const AutoFixCase Cases[] = {
      {"a procedure fix without input files",
       8,
       SourceLanguage::Fortran,
       false,
       {"<< AutoFix unavailable >>"},
       false},
      {"a procedure fix names the file and the procedure",
       8,
       SourceLanguage::Fortran,
       true,
       {"talvo rewrite --check-id zqr008 --in-place /w/a.f90:solve -- "
        "gfortran -c a.f90"},
       true},
      {"forall loop in Fortran: native variant second",
       44,
       SourceLanguage::Fortran,
       false,
       {"* Using OpenMP 'for' (recommended):", Unavailable,
        "* Using Fortran native 'do concurrent':", Unavailable,
        "* Using OpenMP 'tasking':", Unavailable,
        "* Using OpenMP 'taskloop':", Unavailable},
       false},
      {"forall loop in C",
       44,
       SourceLanguage::C,
       false,
       {"* Using OpenMP 'for' (recommended):", Unavailable,
        "* Using OpenMP 'tasking':", Unavailable,
        "* Using OpenMP 'taskloop':", Unavailable},
       false},
      {"scalar reduction loop",
       45,
       SourceLanguage::Fortran,
       false,
       {"* Using OpenMP 'for' with built-in reduction (recommended):",
        Unavailable, "* Using OpenMP 'for' with explicit privatization:",
        Unavailable, "* Using OpenMP 'tasking':", Unavailable,
        "* Using OpenMP 'taskloop':", Unavailable},
       false},
      {"vectorization without a known compiler: every variant",
       47,
       SourceLanguage::C,
       false,
       {"* Using OpenMP pragmas (recommended):", Unavailable,
        "* Using GNU pragmas:", Unavailable, "* Using Intel pragmas:",
        Unavailable, "* Using LLVM compiler pragmas:", Unavailable,
        "* Using combined pragmas, for example (for GNU and Intel pragmas):",
        Unavailable},
       false},
      {"an available variant gives its rewrite command",
       47,
       SourceLanguage::C,
       true,
       {"* Using OpenMP pragmas (recommended):",
        "    talvo rewrite --check-id zqr053 --variant omp --in-place "
        "/w/a.f90:10:3 -- gfortran -c a.f90",
        "* Using GNU pragmas:",
        "    talvo rewrite --check-id zqr053 --variant gnu --in-place "
        "/w/a.f90:10:3 -- gfortran -c a.f90",
        "* Using Intel pragmas:", Unavailable,
        "* Using LLVM compiler pragmas:", Unavailable,
        "* Using combined pragmas, for example (for GNU and Intel pragmas):",
        Unavailable},
       true},
  };
  for (const AutoFixCase &Case : Cases) {
    SCOPED_TRACE(Case.name);
    ZQOpaqueCheck Check = makeCheck(Case.id);
    // The procedure fix addresses its target by this name, as "/w/a.f90:solve"; the loop variants
    // use line and column instead.
    Check.Context.ProcedureName = "solve";
    Check.Context.Procedure = zq::makePosition("/w/a.f90", 1, 1, 0);
    if (Case.fixable) {
      Check.AutoFixKinds = {0, 6, 10};
      Check.FixableFiles = {"/w/a.f90"};
    }
    // The rows for ID 44 get the input file although they are not fixable, which shows that an
    // input file alone does not make a variant available.
    CheckRecordContext Context{
        Case.language, nullptr, TheTool.get(), &Compilers,
        Case.fixable || Case.id == 44 ? std::vector<std::string>{"/w/a.f90"}
                                      : std::vector<std::string>{}};
    std::optional<CheckRecord> R = build(Check, Context);
    ASSERT_TRUE(R);
    EXPECT_EQ(std::vector<std::string>(R->autoFixLines.begin(),
                                       R->autoFixLines.end()),
              Case.lines);
    // One usable variant is enough: in the last row two of the five variants have a command, and
    // the record counts as available.
    EXPECT_EQ(R->autoFixAvailable, Case.available);
  }
}

TEST(CheckRecord, PureDirectivesNoteFollowsTheParadigm) {
  ZQOpaqueCheck Offload = makeCheck(50), Multi = makeCheck(44),
                Vector = makeCheck(47);
  for (ZQOpaqueCheck *Check : {&Offload, &Multi, &Vector})
    Check->Context.OnlyPureDirectives = true;
  std::unique_ptr<Tool> TheTool = makeTool();
  CheckRecordContext Context{
      SourceLanguage::C, nullptr, TheTool.get(), nullptr, {}};
  // value_or returns a copy, so the text outlives the temporary record. The StringRefs below only
  // view that copy and must be used within the same expression.
  auto Suggestion = [&](ZQOpaqueCheck &Check) {
    return build(Check, Context)->suggestion.value_or("");
  };
  EXPECT_TRUE(llvm::StringRef(Suggestion(Offload))
                  .ends_with("OpenMP/OpenACC AutoFixes for offloading, see the "
                             "documentation for more details"));
  EXPECT_TRUE(llvm::StringRef(Suggestion(Multi))
                  .ends_with("OpenMP AutoFixes for multithreading, see the "
                             "documentation for more details"));
  // The whole text is compared here, to show that ID 47 gets no note even with the flag set.
  EXPECT_EQ(Suggestion(Vector),
            "Use 'rewrite' to automatically optimize the code");
}

} // namespace
