// The analysis database: an invocation whose results are those of an
// earlier one refers to them instead of copying them, and pruning keeps
// them while a kept invocation refers to them.
#include "db/AnalysisDatabase.h"
#include "db/OwnJournalVfs.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include "gtest/gtest.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using namespace zq::db;

namespace {

constexpr int New = 2, Cached = 1;

/// A connection of the test's own to the file, through the file system the
/// library opens it with, so that both see the same log.
int openRaw(const std::string &Path, sqlite3 **Db) {
  return sqlite3_open_v2(Path.c_str(), Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         ownJournalVfs());
}

class StoredResultsReuse : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("zqreuse", Dir));
    llvm::SmallString<128> P(Dir);
    llvm::sys::path::append(P, "a.db");
    Path = std::string(P);
    Input = {"/src", "/src/a.c", "gcc -c a.c", "h1", "h2", ""};
  }
  void TearDown() override { llvm::sys::fs::remove_directories(Dir); }

  std::unique_ptr<AnalysisDatabase> open(bool RecordExecution) {
    auto Db = std::make_unique<AnalysisDatabase>();
    std::string Message;
    EXPECT_EQ(Opened, Db->open(Path, false, RecordExecution, Message)) << Message;
    return Db;
  }

  // One execution that stores the invocation with new results.
  int64_t storeNew(const InvocationFingerprint &F, const std::string &Unit) {
    auto Db = open(true);
    EXPECT_TRUE(Db->beginWrites());
    std::optional<int64_t> Id = Db->recordInvocation(F, New);
    EXPECT_TRUE(Id);
    EXPECT_TRUE(Db->storeResult(*Id, {"unit", Unit, std::nullopt}));
    EXPECT_TRUE(Db->storeResult(*Id, {"includes", "a.h\n", std::nullopt}));
    EXPECT_TRUE(Db->commitWrites());
    return *Id;
  }

  // Within \p Db's writes, records the invocation again and stores copies
  // of \p Loaded for it; its id.
  int64_t storeCopies(AnalysisDatabase &Db,
                      const std::vector<StoredResult> &Loaded) {
    std::optional<int64_t> Again = Db.recordInvocation(Input, Cached);
    EXPECT_TRUE(Again);
    for (const StoredResult &R : Loaded)
      EXPECT_TRUE(Db.storeResult(*Again, R));
    EXPECT_TRUE(Db.commitWrites());
    return *Again;
  }

  // One execution that replays the newest invocation and refers to it;
  // the id of the invocation it records.
  int64_t storeReplayed() {
    auto Db = open(true);
    auto Previous = Db->findPreviousInvocation(Input.Directory, Input.Input);
    EXPECT_TRUE(Previous);
    EXPECT_TRUE(Db->beginWrites());
    EXPECT_EQ(AnalysisDatabase::Reuse::Recorded,
              Db->recordReusingInvocation(Input, Cached, Previous->first));
    EXPECT_TRUE(Db->commitWrites());
    return count("SELECT max(id) FROM invocations");
  }

  // The kinds and payloads of the invocation's results.
  std::set<std::string> results(int64_t Invocation) {
    std::set<std::string> Out;
    int64_t Results = count("SELECT coalesce(results_of, id) FROM invocations WHERE id = " +
                            std::to_string(Invocation));
    for (const StoredResult &R : open(false)->loadResults(Results)) {
      EXPECT_TRUE(R.PayloadId);
      Out.insert(R.Kind + "=" + R.payload());
    }
    return Out;
  }

  int64_t count(const std::string &Sql) {
    sqlite3 *Db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READONLY, ownJournalVfs()));
    sqlite3_stmt *S = nullptr;
    int64_t N = -1;
    if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &S, nullptr) == SQLITE_OK &&
        sqlite3_step(S) == SQLITE_ROW)
      N = sqlite3_column_int64(S, 0);
    sqlite3_finalize(S);
    sqlite3_close(Db);
    return N;
  }
  int64_t rows(const char *Table) { return count(std::string("SELECT count(*) FROM ") + Table); }

  // A change of the file by another connection.
  void touch() {
    sqlite3 *Db = nullptr;
    ASSERT_EQ(SQLITE_OK, openRaw(Path, &Db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(Db, "UPDATE executions SET finished_at = 7", nullptr,
                                      nullptr, nullptr));
    sqlite3_close(Db);
  }

  std::string dump() {
    std::FILE *Out = std::tmpfile();
    EXPECT_TRUE(open(false)->dump(Out));
    std::rewind(Out);
    std::string Text;
    for (int C; (C = std::fgetc(Out)) != EOF;)
      Text += static_cast<char>(C);
    std::fclose(Out);
    return Text;
  }

  llvm::SmallString<128> Dir;
  std::string Path;
  InvocationFingerprint Input;
};

const std::set<std::string> Stored = {"includes=a.h\n", "unit=U1"};

TEST_F(StoredResultsReuse, ReplayedInvocationsReferToTheFirstResults) {
  int64_t First = storeNew(Input, "U1");
  int64_t Second = storeReplayed();
  int64_t Third = storeReplayed();
  EXPECT_EQ(Stored, results(Second));
  EXPECT_EQ(Stored, results(Third));
  // One row per replayed invocation, referring to the invocation that
  // stored the results, not to the one it was replayed from.
  EXPECT_EQ(2, rows("results"));
  EXPECT_EQ(2, rows("payloads"));
  EXPECT_EQ(First, count("SELECT results_of FROM invocations WHERE id = " +
                         std::to_string(Third)));
  // The listing shows the results of every invocation.
  std::string Listing = dump();
  size_t Shown = 0;
  for (size_t At = 0; (At = Listing.find("Stored results: 2 (includes 1, unit 1)\n", At)) !=
                      std::string::npos;
       ++At)
    ++Shown;
  EXPECT_EQ(3u, Shown) << Listing;
}

TEST_F(StoredResultsReuse, PruningKeepsTheResultsAKeptInvocationRefersTo) {
  storeNew(Input, "U1");
  storeReplayed();
  int64_t Kept = storeReplayed();
  ASSERT_TRUE(open(false)->prune(1));
  EXPECT_EQ(1, rows("invocations"));
  EXPECT_EQ(Stored, results(Kept));
  EXPECT_EQ(2, rows("payloads"));

  // The input changes: its new results replace the old ones, and the
  // payload both hold is kept once.
  Input.InputHash = "h1'";
  int64_t Changed;
  {
    auto Db = open(true);
    auto Previous = Db->findPreviousInvocation(Input.Directory, Input.Input);
    ASSERT_TRUE(Previous);
    std::vector<StoredResult> Old = Db->loadResults(Previous->first);
    ASSERT_EQ(2u, Old.size());
    ASSERT_TRUE(Db->beginWrites());
    Changed = *Db->recordInvocation(Input, 4);
    ASSERT_TRUE(Db->storeResult(Changed, {"unit", "U2", std::nullopt}));
    ASSERT_TRUE(Db->storeResult(Changed, Old[0].Kind == "includes" ? Old[0] : Old[1]));
    ASSERT_TRUE(Db->commitWrites());
  }
  EXPECT_EQ(3, rows("payloads"));
  ASSERT_TRUE(open(false)->prune(1));
  EXPECT_EQ((std::set<std::string>{"includes=a.h\n", "unit=U2"}), results(Changed));
  EXPECT_EQ(2, rows("results"));
  EXPECT_EQ(2, rows("payloads"));
  EXPECT_EQ(0, count("SELECT count(*) FROM payloads WHERE data = 'U1'"));

  ASSERT_TRUE(open(false)->prune(0));
  EXPECT_EQ(0, rows("invocations"));
  EXPECT_EQ(0, rows("results"));
  EXPECT_EQ(0, rows("payloads"));
}

// Once another run changed the file, results looked up before are only
// referred to when an invocation of the same fingerprint still refers to
// them.
TEST_F(StoredResultsReuse, ResultsAreCheckedOnceAnotherRunChangedTheFile) {
  int64_t First = storeNew(Input, "U1");
  auto Db = open(true);
  touch();
  InvocationFingerprint Other = Input;
  Other.Arguments = "gcc -O2 -c a.c";
  ASSERT_TRUE(Db->beginWrites());
  EXPECT_EQ(AnalysisDatabase::Reuse::EarlierGone,
            Db->recordReusingInvocation(Other, Cached, First));
  EXPECT_EQ(AnalysisDatabase::Reuse::EarlierGone,
            Db->recordReusingInvocation(Input, Cached, First + 1));
  EXPECT_EQ(AnalysisDatabase::Reuse::Recorded,
            Db->recordReusingInvocation(Input, Cached, First));
  ASSERT_TRUE(Db->commitWrites());
  EXPECT_EQ(2, rows("invocations"));
}

// Another run may prune the results between the lookup and the write:
// nothing is recorded then, and they are stored again, with their payloads
// as those are gone too.
TEST_F(StoredResultsReuse, ResultsPrunedByAnotherRunAreStoredAgain) {
  int64_t First = storeNew(Input, "U1");
  std::vector<StoredResult> Loaded = open(false)->loadResults(First);
  ASSERT_EQ(2u, Loaded.size());
  auto Db = open(true);
  ASSERT_TRUE(open(false)->prune(1)); // keeps only Db's execution
  EXPECT_EQ(0, rows("payloads"));
  ASSERT_TRUE(Db->beginWrites());
  EXPECT_EQ(AnalysisDatabase::Reuse::EarlierGone,
            Db->recordReusingInvocation(Input, Cached, First));
  EXPECT_EQ(Stored, results(storeCopies(*Db, Loaded)));
}

// A payload id that another payload took since it was loaded is not
// taken for it.
TEST_F(StoredResultsReuse, APayloadIdTakenByOtherDataIsNotReferredTo) {
  int64_t First = storeNew(Input, "U1");
  std::vector<StoredResult> Loaded = open(false)->loadResults(First);
  ASSERT_TRUE(open(false)->prune(0));
  InvocationFingerprint Other = Input;
  Other.Input = "/src/b.c";
  storeNew(Other, "B1");
  ASSERT_EQ(2u, Loaded.size());
  ASSERT_EQ(*Loaded[0].PayloadId,
            count("SELECT min(id) FROM payloads")); // the id was given again
  auto Db = open(true);
  ASSERT_TRUE(Db->beginWrites());
  EXPECT_EQ(Stored, results(storeCopies(*Db, Loaded)));
}

// Schema 2 gave every invocation rows of its own: upgraded, each keeps
// them, a replayed invocation refers to the newest, and pruning drops what
// nothing refers to any more.
TEST_F(StoredResultsReuse, UpgradesSchema2KeepingEveryResult) {
  sqlite3 *Raw = nullptr;
  ASSERT_EQ(SQLITE_OK, openRaw(Path, &Raw));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(Raw, R"sql(
PRAGMA application_id = 1515275330;
PRAGMA user_version = 2;
CREATE TABLE executions(id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL,
  finished_at INTEGER);
CREATE TABLE invocations(
  id INTEGER PRIMARY KEY,
  execution_id INTEGER NOT NULL REFERENCES executions(id) ON DELETE CASCADE,
  directory TEXT NOT NULL, input TEXT NOT NULL, arguments TEXT NOT NULL,
  input_hash TEXT NOT NULL, included_files_hash TEXT NOT NULL,
  module_dependencies TEXT NOT NULL, cache_status INTEGER NOT NULL);
CREATE INDEX invocations_by_input ON invocations(directory, input, execution_id);
CREATE TABLE payloads(id INTEGER PRIMARY KEY, data BLOB NOT NULL);
CREATE TABLE results(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL REFERENCES invocations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id));
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
INSERT INTO executions VALUES (1, 0, 1), (2, 2, 3);
INSERT INTO invocations VALUES
  (1, 1, '/src', '/src/a.c', 'gcc -c a.c', 'h1', 'h2', '', 2),
  (2, 2, '/src', '/src/a.c', 'gcc -c a.c', 'h1', 'h2', '', 1);
INSERT INTO payloads VALUES (1, CAST('U1' AS BLOB)), (2, CAST('a.h
' AS BLOB)), (3, CAST('unused' AS BLOB));
INSERT INTO results VALUES (1, 1, 'unit', 1), (2, 1, 'includes', 2),
  (3, 2, 'unit', 1), (4, 2, 'includes', 2);
)sql",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(Raw);

  std::string Listing = dump();
  EXPECT_NE(std::string::npos, Listing.find("Schema version: 5\nExecutions: 2\n")) << Listing;
  EXPECT_EQ(Stored, results(1));
  EXPECT_EQ(Stored, results(2));
  EXPECT_EQ(2, rows("payloads")); // the one nothing referred to is gone
  int64_t Replayed = storeReplayed();
  EXPECT_EQ(2, count("SELECT results_of FROM invocations WHERE id = " +
                     std::to_string(Replayed)));
  ASSERT_TRUE(open(false)->prune(1));
  EXPECT_EQ(Stored, results(Replayed));
  EXPECT_EQ(2, rows("results"));
  EXPECT_EQ(2, rows("payloads"));
}

// Schema 4 found the invocations of an input by its texts: upgraded, every
// invocation gets the key of its input, so that a later run finds what it
// recorded and refers to it, and pruning still keeps the results a kept
// invocation refers to, whichever input they belong to.
TEST_F(StoredResultsReuse, UpgradesSchema4FindingEveryInput) {
  sqlite3 *Raw = nullptr;
  ASSERT_EQ(SQLITE_OK, openRaw(Path, &Raw));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(Raw, R"sql(
PRAGMA application_id = 1515275330;
PRAGMA user_version = 4;
CREATE TABLE executions(id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL,
  finished_at INTEGER);
CREATE TABLE invocations(
  id INTEGER PRIMARY KEY,
  execution_id INTEGER NOT NULL REFERENCES executions(id) ON DELETE CASCADE,
  directory TEXT NOT NULL, input TEXT NOT NULL, arguments TEXT NOT NULL,
  input_hash TEXT NOT NULL, included_files_hash TEXT NOT NULL,
  module_dependencies TEXT NOT NULL, cache_status INTEGER NOT NULL,
  results_of INTEGER);
CREATE INDEX invocations_by_input ON invocations(directory, input, execution_id);
CREATE INDEX invocations_by_execution ON invocations(execution_id);
CREATE TABLE payloads(id INTEGER PRIMARY KEY, data BLOB NOT NULL);
CREATE TABLE results(
  id INTEGER PRIMARY KEY, invocation_id INTEGER NOT NULL, kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id));
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
CREATE TRIGGER results_unreferenced AFTER DELETE ON invocations
WHEN NOT EXISTS (SELECT 1 FROM invocations i
                 WHERE i.directory = OLD.directory AND i.input = OLD.input
                   AND coalesce(i.results_of, i.id) =
                       coalesce(OLD.results_of, OLD.id))
BEGIN
  DELETE FROM results WHERE invocation_id = coalesce(OLD.results_of, OLD.id);
END;
CREATE TRIGGER payload_unreferenced AFTER DELETE ON results
WHEN NOT EXISTS (SELECT 1 FROM results WHERE payload_id = OLD.payload_id)
BEGIN
  DELETE FROM payloads WHERE id = OLD.payload_id;
END;
INSERT INTO executions VALUES (1, 0, 1), (2, 2, 3);
INSERT INTO invocations VALUES
  (1, 1, '/src', '/src/a.c', 'gcc -c a.c', 'h1', 'h2', '', 2, NULL),
  (2, 1, '/src', '/src/b.c', 'gcc -c b.c', 'h3', 'h2', '', 2, NULL),
  (3, 2, '/src', '/src/a.c', 'gcc -c a.c', 'h1', 'h2', '', 1, 1),
  (4, 2, '/src', '/src/b.c', 'gcc -c b.c', 'h3', 'h2', '', 1, 2);
INSERT INTO payloads VALUES (1, CAST('U1' AS BLOB)), (2, CAST('a.h
' AS BLOB)), (3, CAST('B1' AS BLOB));
INSERT INTO results VALUES (1, 1, 'unit', 1), (2, 1, 'includes', 2),
  (3, 2, 'unit', 3), (4, 2, 'includes', 2);
)sql",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(Raw);

  std::string Listing = dump();
  EXPECT_NE(std::string::npos, Listing.find("Schema version: 5\nExecutions: 2\n")) << Listing;
  EXPECT_EQ(0, count("SELECT count(*) FROM sqlite_master WHERE name = 'invocations_by_input'"));
  // Each input's newest invocation, with the results it refers to.
  auto Db = open(false);
  InvocationFingerprint B = Input;
  B.Input = "/src/b.c";
  auto PreviousA = Db->findPreviousInvocation(Input.Directory, Input.Input);
  auto PreviousB = Db->findPreviousInvocation(B.Directory, B.Input);
  ASSERT_TRUE(PreviousA && PreviousB);
  EXPECT_EQ(1, PreviousA->first);
  EXPECT_EQ(2, PreviousB->first);
  EXPECT_EQ("h3", PreviousB->second.InputHash);
  EXPECT_FALSE(Db->findPreviousInvocation("/src", "/src/c.c"));
  EXPECT_FALSE(Db->findPreviousInvocation("/other", "/src/a.c"));
  Db.reset();

  // A run that replays a.c only: pruning the two upgraded executions
  // keeps a.c's results, and drops b.c's with the payload only they held.
  int64_t Replayed = storeReplayed();
  EXPECT_EQ(1, count("SELECT results_of FROM invocations WHERE id = " +
                     std::to_string(Replayed)));
  ASSERT_TRUE(open(false)->prune(1));
  EXPECT_EQ(Stored, results(Replayed));
  EXPECT_EQ(2, rows("results"));
  EXPECT_EQ(2, rows("payloads"));
  ASSERT_TRUE(open(false)->prune(0));
  EXPECT_EQ(0, rows("results"));
  EXPECT_EQ(0, rows("payloads"));
}

// Commits that make the log longer than SQLite's own checkpoint would let
// it grow copy it in the background: every row is there after the
// connection closes, and closing copied and removed the log.
TEST_F(StoredResultsReuse, LongLogsAreCopiedInTheBackground) {
  const std::string Payload(8000, 'p');
  {
    auto Db = open(true);
    for (int Batch = 0; Batch < 6; ++Batch) {
      ASSERT_TRUE(Db->beginWrites());
      for (int I = 0; I < 100; ++I) {
        InvocationFingerprint F = Input;
        F.Input = "/src/f" + std::to_string(Batch) + "_" + std::to_string(I) + ".c";
        std::optional<int64_t> Id = Db->recordInvocation(F, New);
        ASSERT_TRUE(Id);
        ASSERT_TRUE(Db->storeResult(*Id, {"unit", Payload + F.Input, std::nullopt}));
      }
      ASSERT_TRUE(Db->commitWrites());
    }
    ASSERT_TRUE(Db->beginWrites());
    ASSERT_TRUE(Db->finishExecution());
    ASSERT_TRUE(Db->commitWrites());
  }
  EXPECT_FALSE(llvm::sys::fs::exists(Path + "-wal"));
  EXPECT_EQ(600, rows("invocations"));
  EXPECT_EQ(600, rows("payloads"));
  auto Db = open(false);
  auto Found = Db->findPreviousInvocation("/src", "/src/f5_99.c");
  ASSERT_TRUE(Found);
  std::vector<StoredResult> Loaded = Db->loadResults(Found->first);
  ASSERT_EQ(1u, Loaded.size());
  EXPECT_EQ(Payload + "/src/f5_99.c", Loaded[0].payload());
}

} // namespace
