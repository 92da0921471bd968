#include "ReportFixtures.h"


#include "checks/CheckCatalogue.h"
#include "reports/SarifLog.h"
#include "support/DisplayNames.h"
#include "support/RelativePath.h"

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
                     const SarifExecutionOutcome &Outcome = {}) {
  TimeSpan Span;
  Span.Start = TimeSpan::TimePoint(std::chrono::seconds(1700000000));
  Span.End = TimeSpan::TimePoint(std::chrono::seconds(1700000061));
  std::string Out;
  raw_string_ostream OS(Out);
  writeSarifLog(OS, "talvo checks --sarif 'my dir'", Span, Rules, Records,
                Outcome);
  EXPECT_EQ(Out.find('\n'), std::string::npos);
  if (std::optional<std::string> Dir =
          sys::Process::GetEnv("TALVO_SARIF_LOG_DIR")) {
    sys::fs::create_directories(*Dir);
    std::error_code EC;
    raw_fd_ostream File(*Dir + "/unit-" + Name.str() + ".sarif", EC);
    File << Out;
  }
  Expected<json::Value> Parsed = json::parse(Out);
  EXPECT_TRUE(bool(Parsed));
  return Parsed ? std::move(*Parsed) : json::Value(nullptr);
}

/// Where a test's source files live: beside the kept logs, so that their
/// locations can be checked after the test, or in a directory removed at
/// its end.
class SourceDir {
public:
  SourceDir(StringRef Name) {
    if (std::optional<std::string> Dir =
            sys::Process::GetEnv("TALVO_SARIF_LOG_DIR"))
      Path = *Dir + "/sources-" + Name.str();
    else
      Path = Temp.emplace().path();
  }
  std::string path() const { return Path; }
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
  std::optional<TempDir> Temp;
  std::string Path;
};

const json::Object &run(const json::Value &Log) {
  return *(*Log.getAsObject()->getArray("runs"))[0].getAsObject();
}

const json::Object &artifact(const json::Value &Location) {
  return *Location.getAsObject()
              ->getObject("physicalLocation")
              ->getObject("artifactLocation");
}

} // namespace

TEST(SarifLog, EmptyRun) {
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
  EXPECT_TRUE(Run.getObject("originalUriBaseIds")->empty());
  EXPECT_TRUE(Run.getArray("results")->empty());
}

TEST(SarifLog, LocationsAreRelativeToOneBase) {
  SourceDir Dir("bases");
  std::string A = Dir.write("src/a.c", "int a;\n");
  std::string B = Dir.write("src/sub/my file#1.f90", "end\n");
  std::string Outside = Dir.write("src2/x.c", "x\n");
  std::string Near = Dir.write("src/near.c", "n\n");
  SmallString<128> Relative(Near);
  ASSERT_FALSE(makeRelativePath(Relative, ""));

  CheckRecord First = makeRecord(1, {FilePosition(A, "", 4, 2)});
  First.relatedCodes.push_back(
      {"Related", {{std::string("there"), FilePosition(Outside, "", 1, 1)},
                   {std::nullopt, FilePosition(Relative, "", 1, 0)}}});
  CheckRecord Legacy = makeRecord(53, {FilePosition(B, "", 0, 0)});
  CheckRecord Second = makeRecord(1, {FilePosition(B, "", 2, 5)});
  json::Value Log = writeLog("bases", {53, 1}, {First, Legacy, Second});
  const json::Object &Run = run(Log);

  const json::Object &Bases = *Run.getObject("originalUriBaseIds");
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
  ASSERT_EQ(Results.size(), 3u);
  const json::Object &R0 = *Results[0].getAsObject();
  EXPECT_EQ(*R0.getString("ruleId"), "ZQR001");
  EXPECT_EQ(*R0.getInteger("rank"), getSarifRank(1));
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
        EXPECT_EQ(getSarifRank(Id), C.Rank) << Id;
        break;
      }
}

TEST(SarifLog, FailedRunsCarryNotifications) {
  SarifExecutionOutcome Outcome;
  Outcome.successful = false;
  Outcome.errors.push_back("2 Fortran files could not be analyzed");
  json::Value Log = writeLog("failed", {}, {}, Outcome);
  const json::Object &Invocation =
      *(*run(Log).getArray("invocations"))[0].getAsObject();
  EXPECT_EQ(*Invocation.getBoolean("executionSuccessful"), false);
  const json::Object &Notification =
      *(*Invocation.getArray("toolExecutionNotifications"))[0].getAsObject();
  EXPECT_EQ(*Notification.getString("level"), "error");
  EXPECT_EQ(*Notification.getObject("message")->getString("text"),
            "2 Fortran files could not be analyzed");
}
