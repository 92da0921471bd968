/*
 * Writes SARIF logs from hand-made check records, parses them back and inspects the JSON. Most
 * tests go through writeLog, which fixes the command line and times, while SourceDir supplies real
 * source files for the records to point at. The helpers run and artifact then step into the parsed
 * log. The last two tests call findSarifProjectRoot directly, on plain paths and on a directory
 * tree made for the purpose.
 */
#include "ReportFixtures.h"


#include "checks/CheckCatalogue.h"
#include "reports/SarifLog.h"
#include "support/DisplayNames.h"
#include "support/RelativePath.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/JSON.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Process.h"

#include "gtest/gtest.h"

using namespace talvo;
using namespace talvo::testutil;
using namespace llvm;

namespace {

/// Writes the log and, when TALVO_SARIF_LOG_DIR names a directory, keeps a
/// copy there for the schema validation.
json::Value writeLog(StringRef Name, ArrayRef<ZQCheckID> Rules,
                     ArrayRef<CheckRecord> Records,
                     const SarifExecutionOutcome &Outcome = {},
                     const SarifProject &Project = {}) {
  // Fixed times, 61 seconds apart, make the UTC strings in the log predictable: 1700000000 seconds
  // after the epoch is 2023-11-14T22:13:20Z, and the end falls at 22:14:21Z.
  TimeSpan Span;
  Span.Start = TimeSpan::TimePoint(std::chrono::seconds(1700000000));
  Span.End = TimeSpan::TimePoint(std::chrono::seconds(1700000061));
  std::string Out;
  raw_string_ostream OS(Out);
  writeSarifLog(OS, "talvo checks --sarif 'my dir'", Span, Rules, Records,
                Outcome, Project);
  // The whole log is expected on a single line, with no closing line break either.
  EXPECT_EQ(Out.find('\n'), std::string::npos);
  if (std::optional<std::string> Dir =
          sys::Process::GetEnv("TALVO_SARIF_LOG_DIR")) {
    sys::fs::create_directories(*Dir);
    std::error_code EC;
    // Name becomes part of the file name, as in "unit-empty.sarif", so two calls with the same
    // name would leave one copy, the later one.
    raw_fd_ostream File(*Dir + "/unit-" + Name.str() + ".sarif", EC);
    File << Out;
  }
  Expected<json::Value> Parsed = json::parse(Out);
  EXPECT_TRUE(bool(Parsed));
  // EXPECT_TRUE does not end the function, so a log that fails to parse still needs a return
  // value: JSON null.
  return Parsed ? std::move(*Parsed) : json::Value(nullptr);
}

/// Where a test's source files live: beside the kept logs, so that their
/// locations can be checked after the test, or in a directory removed at
/// its end.
class SourceDir {
public:
  // Name keeps the tests' files apart when they share the directory from the environment; a
  // temporary directory needs no such suffix.
  SourceDir(StringRef Name) {
    if (std::optional<std::string> Dir =
            sys::Process::GetEnv("TALVO_SARIF_LOG_DIR"))
      Path = *Dir + "/sources-" + Name.str();
    else
      Path = Temp.emplace().path();
  }
  std::string path() const { return Path; }
  // Creates missing parent directories, so Name may contain folders, and replaces a file of that
  // name. The stream is closed when the function returns, so the content is on disk before the
  // caller uses the path.
  std::string write(StringRef Name, StringRef Content) const {
    std::string File = Path + "/" + Name.str();
    sys::fs::create_directories(sys::path::parent_path(File));
    std::error_code EC;
    raw_fd_ostream OS(File, EC);
    EXPECT_FALSE(EC) << EC.message();
    OS << Content;
    return File;
  }

private:
  // Engaged only when the environment variable is unset. It has to live as long as this object,
  // since its destruction ends the directory that Path names.
  std::optional<TempDir> Temp;
  std::string Path;
};

// The result refers into Log, which must outlive it: callers keep the parsed value in a variable
// or finish with it in the same expression. The log must have a "runs" array with an object first,
// as nothing is checked on the way.
const json::Object &run(const json::Value &Log) {
  return *(*Log.getAsObject()->getArray("runs"))[0].getAsObject();
}

// Takes an entry of "locations" or "relatedLocations" alike, since both nest the artifact in the
// same way. Like run, it returns a reference into its argument.
const json::Object &artifact(const json::Value &Location) {
  return *Location.getAsObject()
              ->getObject("physicalLocation")
              ->getObject("artifactLocation");
}

} // namespace

TEST(SarifLog, EmptyRun) {
  // The outcome and project are left at their defaults, so this also pins down that a default
  // outcome counts as successful.
  json::Value Log = writeLog("empty", {}, {});
  const json::Object &Root = *Log.getAsObject();
  EXPECT_EQ(*Root.getString("version"), "2.1.0");
  EXPECT_EQ(*Root.getString("$schema"), SarifSchemaUri);
  const json::Object &Run = run(Log);
  const json::Object &Driver = *Run.getObject("tool")->getObject("driver");
  EXPECT_EQ(*Driver.getString("name"), "talvo");
  EXPECT_TRUE(Driver.getArray("rules")->empty());
  const json::Array &Invocations = *Run.getArray("invocations");
  ASSERT_EQ(Invocations.size(), 1u);
  const json::Object &Invocation = *Invocations[0].getAsObject();
  EXPECT_EQ(*Invocation.getString("commandLine"), "talvo checks --sarif 'my dir'");
  EXPECT_EQ(*Invocation.getString("startTimeUtc"), "2023-11-14T22:13:20Z");
  EXPECT_EQ(*Invocation.getString("endTimeUtc"), "2023-11-14T22:14:21Z");
  EXPECT_EQ(*Invocation.getBoolean("executionSuccessful"), true);
  // Who ran it and where is left out of logs that are often uploaded.
  EXPECT_EQ(Invocation.get("machine"), nullptr);
  EXPECT_EQ(Invocation.get("account"), nullptr);
  // With nothing to report, the bases, rules and results are still written, as empty containers
  // and not left out.
  EXPECT_TRUE(Run.getObject("originalUriBaseIds")->empty());
  EXPECT_TRUE(Run.getArray("results")->empty());
}

TEST(SarifLog, LocationsAreRelativeToOneBase) {
  // Four files in three directories: src and src/sub hold the reported places, while src2 holds
  // nothing but a related one.
  SourceDir Dir("bases");
  std::string A = Dir.write("src/a.c", "int a;\n");
  std::string B = Dir.write("src/sub/my file#1.f90", "end\n");
  std::string Outside = Dir.write("src2/x.c", "x\n");
  std::string Near = Dir.write("src/near.c", "n\n");
  SmallString<128> Relative(Near);
  // Rewrites the path in place, relative to the current directory. The function returns an error
  // code, so false means success.
  ASSERT_FALSE(makeRelativePath(Relative, ""));

  CheckRecord First = makeRecord(1, {FilePosition(A, "", 4, 2)});
  // The first line has its own title and lies outside the base. The second has neither title nor
  // column and uses the relative spelling, so it exercises the fallbacks for message, column and
  // path.
  First.relatedCodes.push_back(
      {"Related", {{std::string("there"), FilePosition(Outside, "", 1, 1)},
                   {std::nullopt, FilePosition(Relative, "", 1, 0)}}});
  CheckRecord Legacy = makeRecord(53, {FilePosition(B, "", 0, 0)});
  CheckRecord Second = makeRecord(1, {FilePosition(B, "", 2, 5)});
  // The rules are passed as 53 then 1, against the order of the records, to show that each list
  // keeps the order it is given.
  json::Value Log = writeLog("bases", {53, 1}, {First, Legacy, Second});
  const json::Object &Run = run(Log);

  const json::Object &Bases = *Run.getObject("originalUriBaseIds");
  // One base is enough: the primary locations lie in src and src/sub, so it is src. The related
  // file in src2 does not pull it up to the parent directory.
  ASSERT_EQ(Bases.size(), 1u);
  EXPECT_EQ(*Bases.getObject("SRCROOT0")->getString("uri"),
            "file://" + Dir.path() + "/src/");

  const json::Array &Rules =
      *Run.getObject("tool")->getObject("driver")->getArray("rules");
  ASSERT_EQ(Rules.size(), 2u);
  EXPECT_EQ(*Rules[0].getAsObject()->getString("id"), getCheckTextId(53));
  EXPECT_EQ(*Rules[1].getAsObject()->getString("id"), "ZQR001");
  EXPECT_EQ(*Rules[1].getAsObject()->getString("name"), getCheckTitle(1));

  const json::Array &Results = *Run.getArray("results");
  // The two records of check 1 stay separate results, and the file-level one stays between them.
  ASSERT_EQ(Results.size(), 3u);
  const json::Object &R0 = *Results[0].getAsObject();
  EXPECT_EQ(*R0.getString("ruleId"), "ZQR001");
  EXPECT_EQ(*R0.getInteger("rank"), getSarifRank(1));
  // A reference into Log, as are the others taken from it here; Log stays alive to the end of the
  // test.
  const json::Value &L0 = (*R0.getArray("locations"))[0];
  EXPECT_EQ(*artifact(L0).getString("uri"), "a.c");
  EXPECT_EQ(*artifact(L0).getString("uriBaseId"), "SRCROOT0");
  const json::Object &Region = *L0.getAsObject()
                                    ->getObject("physicalLocation")
                                    ->getObject("region");
  EXPECT_EQ(*Region.getInteger("startLine"), 4);
  EXPECT_EQ(*Region.getInteger("startColumn"), 2);

  const json::Array &Related = *R0.getArray("relatedLocations");
  ASSERT_EQ(Related.size(), 2u);
  // A sibling directory sharing the base's name is not under the base.
  EXPECT_EQ(*artifact(Related[0]).getString("uri"), "file://" + Outside);
  EXPECT_EQ(artifact(Related[0]).get("uriBaseId"), nullptr);
  EXPECT_EQ(*Related[0].getAsObject()->getObject("message")->getString("text"),
            "there");
  // A relative related path is made absolute; the block's subtitle is the
  // message of a line without title; no column, no startColumn.
  EXPECT_EQ(*artifact(Related[1]).getString("uri"), "near.c");
  EXPECT_EQ(*Related[1].getAsObject()->getObject("message")->getString("text"),
            "Related");
  EXPECT_EQ(Related[1]
                .getAsObject()
                ->getObject("physicalLocation")
                ->getObject("region")
                ->get("startColumn"),
            nullptr);

  // A file-level check has no region; its path is percent-encoded.
  const json::Value &L1 = (*Results[1].getAsObject()->getArray("locations"))[0];
  EXPECT_EQ(*artifact(L1).getString("uri"), "sub/my%20file%231.f90");
  EXPECT_EQ(L1.getAsObject()->getObject("physicalLocation")->get("region"),
            nullptr);
}

TEST(SarifLog, RankAndLevelFollowTheCheck) {
  struct Case {
    CheckLevel Level;
    int Rank;
  } Cases[] = {{CheckLevel::L1, 100}, {CheckLevel::L2, 75},
               {CheckLevel::L3, 50}, {CheckLevel::L4, 25}};
  for (const Case &C : Cases)
    for (ZQCheckID Id = 1; Id <= 87; ++Id)
      if (getCheckLevel(Id) == C.Level) {
        // One check stands for its level: the break leaves the loop over identifiers, and the
        // outer loop moves on. Each step down in level takes 25 off the rank, from 100 to 25.
        EXPECT_EQ(getSarifRank(Id), C.Rank) << Id;
        break;
      }
}

TEST(SarifLog, FailedRunsCarryNotifications) {
  SarifExecutionOutcome Outcome;
  // The flag and the messages are separate fields of the outcome, so the test sets both and looks
  // for both in the log.
  Outcome.successful = false;
  Outcome.errors.push_back("2 Fortran files could not be analyzed");
  json::Value Log = writeLog("failed", {}, {}, Outcome);
  const json::Object &Invocation =
      *(*run(Log).getArray("invocations"))[0].getAsObject();
  EXPECT_EQ(*Invocation.getBoolean("executionSuccessful"), false);
  const json::Object &Notification =
      *(*Invocation.getArray("toolExecutionNotifications"))[0].getAsObject();
  // The message is taken over word for word, and its level is "error" because it came from the
  // outcome's errors.
  EXPECT_EQ(*Notification.getString("level"), "error");
  EXPECT_EQ(*Notification.getObject("message")->getString("text"),
            "2 Fortran files could not be analyzed");
}

// A macro that expands its argument twice reports the same place twice:
// SARIF wants the locations of a result unique.
TEST(SarifLog, RepeatedLocationsAreListedOnce) {
  SourceDir Dir("unique");
  std::string A = Dir.write("a.c", "#define SQ(x) ((x)*(x))\nint f(int *v) { return SQ(v[0]); }\n");
  CheckRecord Record = makeRecord(1, {FilePosition(A, "", 2, 26),
                                      FilePosition(A, "", 2, 26)});
  // Three of the four lines name 2:29, the third with the subtitle "Uses" as its message instead
  // of "v[0]". Two survive, 2:29 and 1:1, so locations are compared by place: had the message
  // counted too, there would be three.
  Record.relatedCodes.push_back(
      {"Uses", {{std::string("v[0]"), FilePosition(A, "", 2, 29)},
                {std::string("v[0]"), FilePosition(A, "", 2, 29)},
                {std::nullopt, FilePosition(A, "", 2, 29)},
                {std::nullopt, FilePosition(A, "", 1, 1)}}});
  json::Value Log = writeLog("unique", {1}, {Record});
  const json::Object &Result =
      *(*run(Log).getArray("results"))[0].getAsObject();
  // Both positions of the record are 2:26, so one location remains.
  EXPECT_EQ(Result.getArray("locations")->size(), 1u);
  ASSERT_EQ(Result.getArray("relatedLocations")->size(), 2u);
}

// What code-scanning services read besides the schema: rule texts and tags,
// fingerprints, and locations relative to the project's root.
TEST(SarifLog, CodeScanningFields) {
  SourceDir Dir("scanning");
  std::string A = Dir.write("src/deep/a.c", "int g;\nint f() { return g; }\n");
  std::string Other = Dir.write("lib/b.c", "int b;\n");
  SarifProject Project;
  // The database sits at the top while the sources are in src/deep and lib, so the root has to be
  // the top directory. The record alone lies in src/deep, and a base taken from it would shorten
  // the URI to "a.c".
  Project.databaseDirectory = Dir.path();
  Project.sources = {A, Other};
  Project.securitySeverity = true;
  // Check 1 has no CWE; pick one that has for the security fields.
  ZQCheckID Weakness = 0;
  // The loop stops once Weakness is set, so the lowest identifier with a CWE tag is chosen.
  for (ZQCheckID Id = 1; Id <= LastCheckID && !Weakness; ++Id)
    if (llvm::any_of(getSarifRuleTags(Id), [](const std::string &Tag) {
          return StringRef(Tag).starts_with("external/cwe/");
        }))
      Weakness = Id;
  // 0 is no check: without a match the rest of the test would have no rule to look at.
  ASSERT_NE(Weakness, 0u);
  CheckRecord Record = makeRecord(Weakness, {FilePosition(A, "", 2, 19)});
  json::Value Log = writeLog("scanning", {Weakness}, {Record}, {}, Project);
  const json::Object &Run = run(Log);
  // The root is the database's folder, not the deepest folder of the
  // reported files.
  EXPECT_EQ(*Run.getObject("originalUriBaseIds")
                 ->getObject("SRCROOT0")
                 ->getString("uri"),
            "file://" + Dir.path() + "/");
  const json::Object &Rule =
      *(*Run.getObject("tool")->getObject("driver")->getArray("rules"))[0]
           .getAsObject();
  EXPECT_EQ(*Rule.getObject("shortDescription")->getString("text"),
            getCheckTitle(Weakness));
  EXPECT_FALSE(Rule.getObject("fullDescription")->getString("text")->empty());
  // The help must exist in two forms: plain text, which repeats the title, and Markdown.
  EXPECT_TRUE(Rule.getObject("help")->getString("text")->contains(
      getCheckTitle(Weakness)));
  EXPECT_TRUE(Rule.getObject("help")->getString("markdown").has_value());
  const json::Object &Properties = *Rule.getObject("properties");
  // One matching tag is enough, as a rule may carry others. The prefix is tested in lower case,
  // down to the dash before the number.
  bool HasCwe = false;
  for (const json::Value &Tag : *Properties.getArray("tags"))
    HasCwe |= Tag.getAsString()->starts_with("external/cwe/cwe-");
  EXPECT_TRUE(HasCwe);
  EXPECT_EQ(*Properties.getString("security-severity"),
            getSecuritySeverity(Weakness));
  const json::Object &Result = *(*Run.getArray("results"))[0].getAsObject();
  // Relative to the project root, so the folders below it stay in the URI.
  EXPECT_EQ(*artifact((*Result.getArray("locations"))[0]).getString("uri"),
            "src/deep/a.c");
  // The key carries a version, so the fingerprint is looked up under its full name,
  // "talvoFingerprint/v1".
  EXPECT_TRUE(Result.getObject("partialFingerprints")
                  ->getString("talvoFingerprint/v1")
                  .has_value());

  // Without --sast there is no security ranking.
  Project.securitySeverity = false;
  // The same record and sources are written again with one flag changed. The properties must still
  // be there, without the severity key; the new name keeps the first log's copy from being
  // replaced.
  json::Value Plain = writeLog("scanning-plain", {Weakness}, {Record}, {}, Project);
  EXPECT_EQ((*run(Plain).getObject("tool")->getObject("driver")->getArray("rules"))[0]
                .getAsObject()
                ->getObject("properties")
                ->get("security-severity"),
            nullptr);
}

// A fingerprint names the finding, not its line: lines added above it and
// another run leave it as it was; a second finding on an equal line differs.
TEST(SarifLog, FingerprintsSurviveLineShifts) {
  SourceDir Dir("fingerprints");
  // Returns the fingerprints of two findings of check 1, on Line and on the line after it, in the
  // order of the results. The file is rewritten under the same name at each call, so the path
  // stays equal and just the text and the lines differ.
  auto FingerprintsOf = [&](StringRef Name, StringRef Text, unsigned Line) {
    std::string A = Dir.write("a.c", Text);
    SarifProject Project;
    Project.sources = {A};
    CheckRecord First = makeRecord(1, {FilePosition(A, "", Line, 3)});
    CheckRecord Second = makeRecord(1, {FilePosition(A, "", Line + 1, 3)});
    json::Value Log = writeLog(Name, {1}, {First, Second}, {}, Project);
    std::vector<std::string> Out;
    for (const json::Value &Result : *run(Log).getArray("results"))
      Out.push_back(Result.getAsObject()
                        ->getObject("partialFingerprints")
                        ->getString("talvoFingerprint/v1")
                        ->str());
    return Out;
  };
  std::vector<std::string> Before =
      FingerprintsOf("fp-before", "int f() {\n  g = 1;\n  g = 1;\n}\n", 2);
  std::vector<std::string> After = FingerprintsOf(
      "fp-after", "// new\n\nint f() {\n  g  =  1;\n  g = 1;\n}\n", 4);
  EXPECT_EQ(Before, After);
  // The original text is restored and logged under another name: neither the earlier runs nor the
  // name may leave a trace in the fingerprints.
  EXPECT_EQ(Before, FingerprintsOf("fp-again", "int f() {\n  g = 1;\n  g = 1;\n}\n", 2));
  ASSERT_EQ(Before.size(), 2u);
  // Check, path and line text are equal here, so something further must tell the two apart.
  EXPECT_NE(Before[0], Before[1]);
}

// The root is the deepest directory holding both the sources and the database directory. The same
// project is changed step by step, so the order of the assignments matters.
TEST(SarifLog, ProjectRootOfSourcesAndDatabase) {
  SarifProject Project;
  // Neither sources nor a database: there is no root, which is distinct from an empty path.
  EXPECT_EQ(findSarifProjectRoot(Project), std::nullopt);
  Project.sources = {"/p/src/a/x.c", "/p/src/b/y.c"};
  EXPECT_EQ(findSarifProjectRoot(Project), "/p/src");
  Project.databaseDirectory = "/p/build";
  // /p/src and /p/build have just /p in common.
  EXPECT_EQ(findSarifProjectRoot(Project), "/p");
  Project.sources = {"/p/build/src/x.c"};
  // The source lies below the database directory, so that directory itself is the root.
  EXPECT_EQ(findSarifProjectRoot(Project), "/p/build");
  // An empty string means no database directory, and the sources alone decide again.
  Project.databaseDirectory.clear();
  EXPECT_EQ(findSarifProjectRoot(Project), "/p/build/src");
}

TEST(SarifLog, ProjectRootStaysInTheVersionControlledTree) {
  SmallString<128> Top;
  // A real directory is needed, because the version-controlled tree is recognized by what is on
  // disk. The calls return error codes, so false means success.
  ASSERT_FALSE(sys::fs::createUniqueDirectory("sarif-root", Top));
  // The tree as `git clone` and an out-of-tree CMake build leave it.
  std::string Repository = (Top + "/repo").str();
  // An empty .git directory is enough to mark the top of the tree.
  ASSERT_FALSE(sys::fs::create_directories(Repository + "/.git"));
  ASSERT_FALSE(sys::fs::create_directories(Repository + "/src/lib"));
  ASSERT_FALSE(sys::fs::create_directories(Top + "/build"));
  SarifProject Project;
  Project.sources = {Repository + "/src/a.c", Repository + "/src/lib/b.c"};
  Project.databaseDirectory = (Top + "/build").str();
  // The directory common to repo/src and build is their parent, which lies above the repository.
  // The root is held at the repository's top instead.
  EXPECT_EQ(findSarifProjectRoot(Project), Repository);
  // Inside the tree the common directory stays the root.
  Project.databaseDirectory = Repository + "/src";
  // The marker is a ceiling, not a replacement: a common directory below it is not moved up to the
  // repository.
  EXPECT_EQ(findSarifProjectRoot(Project), Repository + "/src");
  // Sources outside any tree keep the common directory.
  Project.sources.push_back((Top + "/other.c").str());
  Project.databaseDirectory = (Top + "/build").str();
  // One source beside the repository is enough to lift the ceiling, although the other two are
  // still inside it.
  EXPECT_EQ(findSarifProjectRoot(Project), Top.str().str());
  sys::fs::remove_directories(Top);
}
