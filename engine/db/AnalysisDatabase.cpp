// The incremental analysis database (SQLite).
#include "db/AnalysisDatabase.h"
#include "db/OwnJournalVfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zq::db {

namespace {

// The layout of the SQLite file header that tells us whose file it is.
constexpr size_t HeaderSize = 100;
constexpr size_t FormatVersionsOffset = 18; // write and read versions
constexpr unsigned char WalFormat = 2;
constexpr size_t UserVersionOffset = 60;
constexpr size_t ApplicationIdOffset = 68;
constexpr char SqliteMagic[] = "SQLite format 3";

const char *const Schema = R"sql(
CREATE TABLE executions(
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  finished_at INTEGER
);
CREATE TABLE invocations(
  id INTEGER PRIMARY KEY,
  execution_id INTEGER NOT NULL REFERENCES executions(id) ON DELETE CASCADE,
  directory TEXT NOT NULL,
  input TEXT NOT NULL,
  arguments TEXT NOT NULL,
  input_hash TEXT NOT NULL,
  included_files_hash TEXT NOT NULL,
  module_dependencies TEXT NOT NULL,
  cache_status INTEGER NOT NULL,
  results_of INTEGER,
  input_key INTEGER NOT NULL
);
CREATE INDEX invocations_by_input_key
  ON invocations(input_key, execution_id, id, results_of);
CREATE INDEX invocations_by_execution ON invocations(execution_id);
CREATE TABLE payloads(
  id INTEGER PRIMARY KEY,
  data BLOB NOT NULL
);
CREATE TABLE results(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id)
);
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
)sql";

// Results belong to the invocation that stored them (results.invocation_id).
// An invocation whose results are those of an earlier one, whole, refers to
// it (invocations.results_of, null for its own results) instead of holding
// a copy; all of these have the directory, input and fingerprint of the one
// that stored them. The results stay while any invocation refers to them,
// also once the one that stored them is deleted with its execution.
//
// The invocations of one input are found by its key (input_key, a hash of
// the directory and the input), newest last (execution and id, as the
// lookup orders them): the index holds what the cleanup compares, so that
// deleting an invocation reads no other row of the table. Another
// input with the same key can only keep results longer, never drop results
// that an invocation refers to.
const char *const ResultsCleanup = R"sql(
CREATE TRIGGER results_unreferenced AFTER DELETE ON invocations
WHEN NOT EXISTS (SELECT 1 FROM invocations i
                 WHERE i.input_key = OLD.input_key
                   AND coalesce(i.results_of, i.id) =
                       coalesce(OLD.results_of, OLD.id))
BEGIN
  DELETE FROM results WHERE invocation_id = coalesce(OLD.results_of, OLD.id);
END;
)sql";

// A payload stays while any result refers to it.
const char *const PayloadCleanup = R"sql(
CREATE TRIGGER payload_unreferenced AFTER DELETE ON results
WHEN NOT EXISTS (SELECT 1 FROM results WHERE payload_id = OLD.payload_id)
BEGIN
  DELETE FROM payloads WHERE id = OLD.payload_id;
END;
)sql";

// Schema 1 kept each payload in its result: every payload becomes a row of
// its own, with the result's id.
const char *const UpgradeFromSchema1 = R"sql(
CREATE TABLE payloads(
  id INTEGER PRIMARY KEY,
  data BLOB NOT NULL
);
INSERT INTO payloads(id, data) SELECT id, payload FROM results;
CREATE TABLE results_2(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL REFERENCES invocations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id)
);
INSERT INTO results_2(id, invocation_id, kind, payload_id)
  SELECT id, invocation_id, kind, id FROM results;
DROP TABLE results;
ALTER TABLE results_2 RENAME TO results;
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
)sql";

// Schema 2 gave every invocation rows of its own for its results, and
// deleted them with it: each invocation keeps its results, which no longer
// go with it by a foreign key but by the cleanup triggers.
const char *const UpgradeFromSchema2 = R"sql(
ALTER TABLE invocations ADD COLUMN results_of INTEGER;
CREATE TABLE results_3(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id)
);
INSERT INTO results_3(id, invocation_id, kind, payload_id)
  SELECT id, invocation_id, kind, payload_id FROM results;
DROP TABLE results;
ALTER TABLE results_3 RENAME TO results;
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
DELETE FROM payloads WHERE NOT EXISTS
  (SELECT 1 FROM results WHERE results.payload_id = payloads.id);
)sql";

// Schema 3 found the invocations of an execution by reading every
// invocation: deleting an execution (a prune after every run) read the
// whole table.
const char *const UpgradeFromSchema3 = R"sql(
CREATE INDEX IF NOT EXISTS invocations_by_execution ON invocations(execution_id);
)sql";

// Schema 4 found the invocations of an input by its directory and input
// text: each row written and each row deleted compared those texts in the
// index, and the cleanup read the rows of the input from the table. The
// key of each input replaces them (the cleanup comes after).
const char *const UpgradeFromSchema4 = R"sql(
DROP TRIGGER IF EXISTS results_unreferenced;
DROP INDEX IF EXISTS invocations_by_input;
ALTER TABLE invocations ADD COLUMN input_key INTEGER NOT NULL DEFAULT 0;
UPDATE invocations SET input_key = zq_input_key(directory, input);
CREATE INDEX invocations_by_input_key
  ON invocations(input_key, execution_id, id, results_of);
)sql";

enum class FileState { Missing, Empty, Ours, Refused };

struct FileProbe {
  FileState State = FileState::Refused;
  int32_t SchemaVersion = 0;
  /// The file is in WAL mode (ours only).
  bool Wal = false;
  std::string Reason;
};

int32_t readBigEndian32(const unsigned char *P) {
  return static_cast<int32_t>((uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) |
                              (uint32_t(P[2]) << 8) | uint32_t(P[3]));
}

std::string errnoText(int Errno) { return std::strerror(Errno); }

// Looks at the file without SQLite: only a missing file, an empty file or
// an SQLite file with our application id may be opened for writing.
FileProbe probeFile(const std::string &Path) {
  FileProbe Result;
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0) {
    if (errno == ENOENT) {
      Result.State = FileState::Missing;
      return Result;
    }
    Result.Reason = errnoText(errno);
    return Result;
  }
  if (S_ISDIR(St.st_mode)) {
    Result.Reason = "is a directory";
    return Result;
  }
  if (!S_ISREG(St.st_mode)) {
    Result.Reason = "not a regular file";
    return Result;
  }
  if (St.st_size == 0) {
    Result.State = FileState::Empty;
    return Result;
  }
  int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    Result.Reason = errnoText(errno);
    return Result;
  }
  unsigned char Header[HeaderSize];
  size_t Got = 0;
  while (Got < HeaderSize) {
    ssize_t N = ::read(Fd, Header + Got, HeaderSize - Got);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      break;
    Got += static_cast<size_t>(N);
  }
  ::close(Fd);
  if (Got < HeaderSize ||
      std::memcmp(Header, SqliteMagic, sizeof(SqliteMagic)) != 0) {
    Result.Reason = "not a Talvo analysis database (not an SQLite file)";
    return Result;
  }
  if (readBigEndian32(Header + ApplicationIdOffset) != ApplicationId) {
    Result.Reason = "not a Talvo analysis database (an SQLite file of "
                    "another application)";
    return Result;
  }
  Result.State = FileState::Ours;
  Result.SchemaVersion = readBigEndian32(Header + UserVersionOffset);
  Result.Wal = Header[FormatVersionsOffset] == WalFormat &&
               Header[FormatVersionsOffset + 1] == WalFormat;
  return Result;
}

// The key of the invocations of one input: FNV-1a over the directory, a
// NUL and the input. Every query by key compares the directory and the
// input too; the key only narrows the rows to read.
int64_t inputKey(const char *Directory, size_t DirectorySize, const char *Input,
                 size_t InputSize) {
  uint64_t H = 0xcbf29ce484222325ULL;
  auto Mix = [&H](const char *Data, size_t Size) {
    for (size_t I = 0; I < Size; ++I) {
      H ^= static_cast<unsigned char>(Data[I]);
      H *= 0x100000001b3ULL;
    }
  };
  Mix(Directory, DirectorySize);
  Mix("", 1);
  Mix(Input, InputSize);
  return static_cast<int64_t>(H);
}

int64_t inputKey(const std::string &Directory, const std::string &Input) {
  return inputKey(Directory.data(), Directory.size(), Input.data(), Input.size());
}

// zq_input_key(directory, input) in SQL, for the upgrade that fills the
// keys of the invocations an earlier schema recorded.
void inputKeyFunction(sqlite3_context *Context, int, sqlite3_value **Args) {
  const char *Text[2];
  size_t Size[2];
  for (int I = 0; I < 2; ++I) {
    // The size is read after the text, in the encoding the text was read in.
    const unsigned char *P = sqlite3_value_text(Args[I]);
    Text[I] = P ? reinterpret_cast<const char *>(P) : "";
    Size[I] = P ? static_cast<size_t>(sqlite3_value_bytes(Args[I])) : 0;
  }
  sqlite3_result_int64(Context, inputKey(Text[0], Size[0], Text[1], Size[1]));
}

int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch())
      .count();
}

std::string formatTime(int64_t Milliseconds) {
  std::time_t Seconds = static_cast<std::time_t>(Milliseconds / 1000);
  std::tm Tm;
  if (!gmtime_r(&Seconds, &Tm))
    return "?";
  char Buffer[32];
  std::strftime(Buffer, sizeof(Buffer), "%Y-%m-%d %H:%M:%S UTC", &Tm);
  return Buffer;
}

/// The cache status of an invocation as the visit reports it.
std::string cacheStatusText(int64_t Status) {
  static const char *const Names[] = {
      "Done",           "Cached",           "New",
      "CompilerFlagsChanged", "InputFileChanged", "IncludedFileChanged",
      "ModuleDependencyChanged", "InternalDatabaseError"};
  std::string Number = "(" + std::to_string(Status) + ")";
  if (Status < 0 || Status >= static_cast<int64_t>(std::size(Names)))
    return Number;
  return std::string(Names[Status]) + " " + Number;
}

std::string schemaStamp() {
  return "PRAGMA application_id = " + std::to_string(ApplicationId) +
         "; PRAGMA user_version = " + std::to_string(SchemaVersion) + ";";
}

/// Whether this version reads the schema, as it is or once upgraded.
bool isReadableSchema(int64_t Version) {
  return Version >= OldestUpgradableSchemaVersion && Version <= SchemaVersion;
}

std::string incompatibleMessage(int32_t Found) {
  return "the database was written by an incompatible version (schema " +
         std::to_string(Found) + ", this version uses " +
         std::to_string(SchemaVersion) + ")";
}

// A prepared statement that finalizes itself, or one borrowed from a
// connection's cache, which is reset for its next use instead.
class Statement {
public:
  Statement(sqlite3 *Db, const char *Sql) {
    if (sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr) != SQLITE_OK)
      Stmt = nullptr;
  }
  explicit Statement(sqlite3_stmt *Cached) : Stmt(Cached), Borrowed(true) {}
  ~Statement() {
    if (!Borrowed) {
      sqlite3_finalize(Stmt);
    } else if (Stmt) {
      sqlite3_reset(Stmt);
      sqlite3_clear_bindings(Stmt);
    }
  }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  explicit operator bool() const { return Stmt != nullptr; }
  sqlite3_stmt *get() const { return Stmt; }

  void bind(int I, int64_t V) { sqlite3_bind_int64(Stmt, I, V); }
  // Bound text is not copied: it must outlive the statement (temporaries
  // cannot be bound).
  void bind(int I, const std::string &V) {
    sqlite3_bind_text(Stmt, I, V.data(), static_cast<int>(V.size()),
                      SQLITE_STATIC);
  }
  void bind(int I, std::string &&V) = delete;
  void bindBlob(int I, const std::string &V) {
    sqlite3_bind_blob(Stmt, I, V.data(), static_cast<int>(V.size()),
                      SQLITE_STATIC);
  }
  void bindBlob(int I, std::string &&V) = delete;
  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(Stmt); }
  int64_t integer(int Col) const { return sqlite3_column_int64(Stmt, Col); }
  bool isNull(int Col) const {
    return sqlite3_column_type(Stmt, Col) == SQLITE_NULL;
  }
  std::string text(int Col) const {
    const void *P = sqlite3_column_blob(Stmt, Col);
    int N = sqlite3_column_bytes(Stmt, Col);
    return P ? std::string(static_cast<const char *>(P), N) : std::string();
  }

private:
  sqlite3_stmt *Stmt = nullptr;
  bool Borrowed = false;
};

std::optional<int64_t> pragmaValue(sqlite3 *Db, const char *Sql) {
  Statement S(Db, Sql);
  if (!S || S.step() != SQLITE_ROW)
    return std::nullopt;
  return S.integer(0);
}

/// Pages of the file are read in place through a mapping rather than
/// copied into the connection's cache: a replayed record spans many large
/// pages, each read once. What the log holds is still read by copy.
void mapReads(sqlite3 *Connection) {
  sqlite3_exec(Connection, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
}

// SQLite keeps statistics of its memory by default, under one mutex that
// every allocation of every connection takes: the connections of a visit's
// worker threads and of the visit itself would wait for each other at each
// row. Nothing here reads the statistics. Set before SQLite initializes,
// that is before the first connection of the process opens; later it is
// refused and changes nothing.
void configureSqlite() {
  static std::once_flag Once;
  std::call_once(Once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

AnalysisDatabase::~AnalysisDatabase() { close(); }

sqlite3_stmt *AnalysisDatabase::prepared(const char *Sql) const {
  auto [It, New] = Prepared.try_emplace(Sql, nullptr);
  if (New && sqlite3_prepare_v3(Db, Sql, -1, SQLITE_PREPARE_PERSISTENT,
                                &It->second, nullptr) != SQLITE_OK) {
    sqlite3_finalize(It->second);
    It->second = nullptr;
  }
  return It->second;
}

void AnalysisDatabase::close() {
  // The checkpoint needs this connection open: a file whose last connection
  // closes is checkpointed by that connection.
  if (Checkpointer.joinable())
    Checkpointer.join();
  for (auto &[Sql, Stmt] : Prepared)
    sqlite3_finalize(Stmt);
  Prepared.clear();
  if (Db)
    sqlite3_close_v2(Db);
  Db = nullptr;
  Execution.reset();
  OpenedVersion.reset();
  Unchanged = false;
}

bool AnalysisDatabase::execute(const char *Sql) {
  char *Msg = nullptr;
  if (sqlite3_exec(Db, Sql, nullptr, nullptr, &Msg) == SQLITE_OK)
    return true;
  Error = Msg ? Msg : sqlite3_errmsg(Db);
  sqlite3_free(Msg);
  return false;
}

bool AnalysisDatabase::createSchema() {
  return execute(Schema) && execute(ResultsCleanup) && execute(PayloadCleanup) &&
         execute(schemaStamp().c_str());
}

bool AnalysisDatabase::upgradeSchema(int64_t From) {
  return (From > 1 || execute(UpgradeFromSchema1)) &&
         (From > 2 || (execute(UpgradeFromSchema2) && execute(PayloadCleanup))) &&
         (From > 3 || execute(UpgradeFromSchema3)) &&
         execute(UpgradeFromSchema4) && execute(ResultsCleanup) &&
         execute(schemaStamp().c_str());
}

bool AnalysisDatabase::dropEverything() {
  std::vector<std::string> Tables;
  {
    Statement S(Db, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                    "name NOT LIKE 'sqlite_%'");
    if (!S) {
      Error = sqlite3_errmsg(Db);
      return false;
    }
    while (S.step() == SQLITE_ROW)
      Tables.push_back(S.text(0));
  }
  if (!execute("PRAGMA foreign_keys = OFF"))
    return false;
  for (const std::string &Name : Tables) {
    std::string Sql = "DROP TABLE \"";
    for (char C : Name)
      Sql += C == '"' ? std::string("\"\"") : std::string(1, C);
    Sql += "\"";
    if (!execute(Sql.c_str()))
      return false;
  }
  return execute("PRAGMA foreign_keys = ON");
}

OpenStatus AnalysisDatabase::open(const std::string &FilePath, bool Reset,
                                  bool RecordExecution, std::string &Message) {
  close();
  FileProbe Probe = probeFile(FilePath);
  if (Probe.State == FileState::Refused) {
    Message = Probe.Reason;
    return Failed;
  }
  if (Probe.State == FileState::Ours && !isReadableSchema(Probe.SchemaVersion) &&
      !Reset) {
    Message = incompatibleMessage(Probe.SchemaVersion);
    return Incompatible;
  }

  configureSqlite();
  int Flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (Probe.State != FileState::Ours)
    Flags |= SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(FilePath.c_str(), &Db, Flags, ownJournalVfs()) != SQLITE_OK) {
    Message = Db ? sqlite3_errmsg(Db) : "out of memory";
    close();
    return Failed;
  }
  Path = FilePath;
  sqlite3_busy_timeout(Db, 10000);
  sqlite3_extended_result_codes(Db, 1);
  if (sqlite3_create_function_v2(Db, "zq_input_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 nullptr, &inputKeyFunction, nullptr, nullptr,
                                 nullptr) != SQLITE_OK) {
    Message = sqlite3_errmsg(Db);
    close();
    return Failed;
  }
  // Large pages for a new file: a unit's stored model and findings run to
  // hundreds of kilobytes, which SQLite reads a page at a time (a cached
  // run over 557 nwchem sources made 58,000 reads of 4 KiB pages and 4,700
  // of 64 KiB ones). A file's page size stays what it was created with.
  if (Probe.State != FileState::Ours)
    execute("PRAGMA page_size = 65536");
  // A file already in WAL mode commits the check below as every later
  // transaction, without waiting for the disk (see below); a new one is
  // created with every sync.
  if (Probe.Wal)
    execute("PRAGMA synchronous = NORMAL");

  // Check again under the write lock: the file may have changed since it
  // was probed.
  auto Fail = [&](std::string Why, OpenStatus Status) {
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    Message = std::move(Why);
    close();
    return Status;
  };
  if (!execute("PRAGMA foreign_keys = ON") || !execute("BEGIN IMMEDIATE"))
    return Fail(Error, Failed);
  std::optional<int64_t> AppId = pragmaValue(Db, "PRAGMA application_id");
  std::optional<int64_t> Version = pragmaValue(Db, "PRAGMA user_version");
  std::optional<int64_t> Objects =
      pragmaValue(Db, "SELECT count(*) FROM sqlite_master");
  if (!AppId || !Version || !Objects)
    return Fail(sqlite3_errmsg(Db), Failed);

  if (*AppId == 0 && *Version == 0 && *Objects == 0) {
    if (!createSchema())
      return Fail(Error, Failed);
  } else if (*AppId != ApplicationId) {
    return Fail("not a Talvo analysis database (an SQLite file of another "
                "application)",
                Failed);
  } else if (*Version != SchemaVersion && isReadableSchema(*Version)) {
    // An earlier schema of ours: upgraded in the same transaction, so that
    // the file holds either schema whole and nothing it stored is lost.
    if (!upgradeSchema(*Version))
      return Fail(Error, Failed);
  } else if (*Version != SchemaVersion) {
    if (!Reset)
      return Fail(incompatibleMessage(static_cast<int32_t>(*Version)),
                  Incompatible);
    if (!dropEverything() || !createSchema())
      return Fail(Error, Failed);
  }

  if (RecordExecution) {
    Statement S(Db, "INSERT INTO executions(started_at) VALUES (?1)");
    if (!S)
      return Fail(sqlite3_errmsg(Db), Failed);
    S.bind(1, nowMilliseconds());
    if (S.step() != SQLITE_DONE)
      return Fail(sqlite3_errmsg(Db), Failed);
    Execution = sqlite3_last_insert_rowid(Db);
  }
  if (!execute("COMMIT"))
    return Fail(Error, Failed);
  // Readers never wait for the writer and the writer never waits for
  // readers; a file system without shared memory keeps the rollback
  // journal, which is only slower. The database is a cache of results, so
  // a power cut may lose the last transactions but never its consistency.
  execute("PRAGMA journal_mode = WAL");
  execute("PRAGMA synchronous = NORMAL");
  mapReads(Db);
  // Commits leave copying the log into the file to a connection of its own
  // on another thread (replacing SQLite's automatic checkpoint, which the
  // committing thread would wait for).
  sqlite3_wal_hook(Db, &AnalysisDatabase::onCommit, this);
  if (Execution)
    OpenedVersion = pragmaValue(Db, "PRAGMA data_version");
  Error.clear();
  return Opened;
}

std::unique_ptr<AnalysisDatabase> AnalysisDatabase::openReadOnly(const std::string &FilePath) {
  auto Reader = std::make_unique<AnalysisDatabase>();
  if (sqlite3_open_v2(FilePath.c_str(), &Reader->Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                      ownJournalVfs()) != SQLITE_OK)
    return nullptr;
  Reader->Path = FilePath;
  sqlite3_busy_timeout(Reader->Db, 10000);
  mapReads(Reader->Db);
  return Reader;
}

std::unique_ptr<AnalysisDatabase>
AnalysisDatabase::openExisting(const std::string &FilePath) {
  FileProbe Probe = probeFile(FilePath);
  if (Probe.State != FileState::Ours || Probe.SchemaVersion != SchemaVersion)
    return nullptr;
  configureSqlite();
  std::unique_ptr<AnalysisDatabase> Reader = openReadOnly(FilePath);
  // One read transaction for the connection's life: each query then reads
  // the same snapshot without taking and releasing the file's read lock
  // (and a mark in its log) again.
  if (Reader)
    Reader->execute("BEGIN");
  return Reader;
}

std::unique_ptr<AnalysisDatabase> AnalysisDatabase::openReader() const {
  if (!Db)
    return nullptr;
  std::unique_ptr<AnalysisDatabase> Reader = openReadOnly(Path);
  if (Reader)
    Reader->Execution = Execution;
  return Reader;
}

std::optional<int64_t>
AnalysisDatabase::recordInvocation(const InvocationFingerprint &F,
                                   int CacheStatus) {
  if (!Db || !Execution || !insertInvocation(F, CacheStatus, std::nullopt))
    return std::nullopt;
  return sqlite3_last_insert_rowid(Db);
}

bool AnalysisDatabase::insertInvocation(const InvocationFingerprint &F,
                                        int CacheStatus,
                                        std::optional<int64_t> ResultsOf) {
  Statement S(prepared("INSERT INTO invocations(execution_id, directory, input, "
                  "arguments, input_hash, included_files_hash, "
                  "module_dependencies, cache_status, results_of, input_key) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
  if (!S) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  S.bind(1, *Execution);
  S.bind(2, F.Directory);
  S.bind(3, F.Input);
  S.bind(4, F.Arguments);
  S.bind(5, F.InputHash);
  S.bind(6, F.IncludedFilesHash);
  S.bind(7, F.ModuleDependencies);
  S.bind(8, static_cast<int64_t>(CacheStatus));
  if (ResultsOf)
    S.bind(9, *ResultsOf);
  S.bind(10, inputKey(F.Directory, F.Input));
  if (S.step() != SQLITE_DONE) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  return true;
}

AnalysisDatabase::Reuse
AnalysisDatabase::recordReusingInvocation(const InvocationFingerprint &F,
                                          int CacheStatus, int64_t Results) {
  if (!Db || !Execution)
    return Reuse::Failed;
  // Results looked up since the file was opened are there as long as no
  // other run changed it. Otherwise they are checked under the write lock,
  // through an invocation of the same fingerprint that refers to them: a
  // prune may have dropped them, and their id may have been given again.
  if (!Unchanged) {
    Statement S(prepared(
        "SELECT 1 FROM invocations WHERE input_key = ?8 AND "
        "coalesce(results_of, id) = ?3 AND directory = ?1 AND input = ?2 AND "
        "arguments = ?4 AND input_hash = ?5 AND included_files_hash = ?6 AND "
        "module_dependencies = ?7 LIMIT 1"));
    if (!S) {
      Error = sqlite3_errmsg(Db);
      return Reuse::Failed;
    }
    S.bind(1, F.Directory);
    S.bind(2, F.Input);
    S.bind(3, Results);
    S.bind(4, F.Arguments);
    S.bind(5, F.InputHash);
    S.bind(6, F.IncludedFilesHash);
    S.bind(7, F.ModuleDependencies);
    S.bind(8, inputKey(F.Directory, F.Input));
    int RC = S.step();
    if (RC == SQLITE_DONE)
      return Reuse::EarlierGone;
    if (RC != SQLITE_ROW) {
      Error = sqlite3_errmsg(Db);
      return Reuse::Failed;
    }
  }
  return insertInvocation(F, CacheStatus, Results) ? Reuse::Recorded
                                                   : Reuse::Failed;
}

bool AnalysisDatabase::payloadHolds(int64_t Id, const std::string &Data) const {
  Statement S(prepared("SELECT 1 FROM payloads WHERE id = ?1 AND data = ?2"));
  if (!S)
    return false;
  S.bind(1, Id);
  S.bindBlob(2, Data);
  return S.step() == SQLITE_ROW;
}

bool AnalysisDatabase::storeResult(int64_t Invocation, const StoredResult &R) {
  if (!Db)
    return false;
  // A payload loaded from this file is stored once: the result refers to
  // it, unless another run pruned it since it was loaded, and perhaps gave
  // its id to another payload (the writes of a batch hold the write lock,
  // so it stays as it is until they are committed).
  int64_t Payload;
  if (R.PayloadId && payloadHolds(*R.PayloadId, R.payload())) {
    Payload = *R.PayloadId;
  } else {
    Statement P(prepared("INSERT INTO payloads(data) VALUES (?1)"));
    if (!P) {
      Error = sqlite3_errmsg(Db);
      return false;
    }
    P.bindBlob(1, R.payload());
    if (P.step() != SQLITE_DONE) {
      Error = sqlite3_errmsg(Db);
      return false;
    }
    Payload = sqlite3_last_insert_rowid(Db);
  }
  Statement S(prepared("INSERT INTO results(invocation_id, kind, payload_id) "
                  "VALUES (?1, ?2, ?3)"));
  if (!S) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  S.bind(1, Invocation);
  S.bind(2, R.Kind);
  S.bind(3, Payload);
  if (S.step() != SQLITE_DONE) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  return true;
}

std::optional<std::pair<int64_t, InvocationFingerprint>>
AnalysisDatabase::findPreviousInvocation(const std::string &Directory,
                                         const std::string &Input) const {
  if (!Db)
    return std::nullopt;
  Statement S(prepared("SELECT coalesce(results_of, id), arguments, "
                  "input_hash, included_files_hash, "
                  "module_dependencies FROM invocations "
                  "WHERE input_key = ?4 AND execution_id < ?3 AND "
                  "directory = ?1 AND input = ?2 "
                  "ORDER BY execution_id DESC, id DESC LIMIT 1"));
  if (!S)
    return std::nullopt;
  S.bind(1, Directory);
  S.bind(2, Input);
  S.bind(3, Execution.value_or(INT64_MAX));
  S.bind(4, inputKey(Directory, Input));
  if (S.step() != SQLITE_ROW)
    return std::nullopt;
  InvocationFingerprint F{Directory, Input,     S.text(1),
                          S.text(2), S.text(3), S.text(4)};
  return std::make_pair(S.integer(0), std::move(F));
}

std::vector<StoredResult>
AnalysisDatabase::loadResults(int64_t Results,
                              std::initializer_list<std::string_view> Kinds) const {
  std::vector<StoredResult> Loaded;
  if (!Db)
    return Loaded;
  Statement S(prepared("SELECT r.kind, p.id, p.data FROM results r "
                  "JOIN payloads p ON p.id = r.payload_id "
                  "WHERE r.invocation_id = ?1 ORDER BY r.id"));
  if (!S)
    return Loaded;
  S.bind(1, Results);
  while (S.step() == SQLITE_ROW) {
    std::string Kind = S.text(0);
    // SQLite reads a payload's pages only when its column is read.
    if (Kinds.size() && std::find(Kinds.begin(), Kinds.end(), Kind) == Kinds.end())
      continue;
    Loaded.emplace_back(std::move(Kind), S.text(2), S.integer(1));
  }
  return Loaded;
}

bool AnalysisDatabase::finishExecution() {
  if (!Db || !Execution)
    return false;
  Statement S(Db, "UPDATE executions SET finished_at = ?1 WHERE id = ?2");
  if (!S)
    return false;
  S.bind(1, nowMilliseconds());
  S.bind(2, *Execution);
  return S.step() == SQLITE_DONE;
}

void AnalysisDatabase::checkpointInBackground() { startCheckpoint(true); }

int AnalysisDatabase::onCommit(void *Self, sqlite3 *, const char *, int LogPages) {
  // SQLite's own default would copy the log on the committing thread, the
  // visit's, once it holds this many pages.
  constexpr int CheckpointPages = 1000;
  if (LogPages >= CheckpointPages)
    static_cast<AnalysisDatabase *>(Self)->startCheckpoint(false);
  return SQLITE_OK;
}

void AnalysisDatabase::startCheckpoint(bool AfterRunning) {
  if (!Db || (!AfterRunning && Checkpointing))
    return;
  if (Checkpointer.joinable())
    Checkpointer.join();
  Checkpointing = true;
  auto Checkpoint = [File = Path, &Running = Checkpointing] {
    sqlite3 *Connection = nullptr;
    if (sqlite3_open_v2(File.c_str(), &Connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        ownJournalVfs()) == SQLITE_OK) {
      // A connection finds the file's log when it first reads. A passive
      // checkpoint waits for no other connection and none waits for it.
      sqlite3_exec(Connection, "SELECT count(*) FROM sqlite_master", nullptr,
                   nullptr, nullptr);
      sqlite3_wal_checkpoint_v2(Connection, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                nullptr, nullptr);
    }
    sqlite3_close_v2(Connection);
    Running = false;
  };
  try {
    Checkpointer = std::thread(Checkpoint);
  } catch (const std::system_error &) {
    // No thread: the file is checkpointed when this connection closes.
    Checkpointing = false;
  }
}

bool AnalysisDatabase::beginWrites() {
  if (!Db || !execute("BEGIN IMMEDIATE"))
    return false;
  // Under the write lock: no other connection changes the file until the
  // writes are committed.
  Unchanged = OpenedVersion &&
              pragmaValue(Db, "PRAGMA data_version") == OpenedVersion;
  return true;
}

bool AnalysisDatabase::commitWrites() {
  Unchanged = false;
  return Db && execute("COMMIT");
}

bool AnalysisDatabase::dump(std::FILE *Out) const {
  if (!Db) {
    Error = "the database is not open";
    return false;
  }
  // One read transaction, so that the listing is consistent.
  if (sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  struct EndRead {
    sqlite3 *Db;
    ~EndRead() { sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr); }
  } End{Db};

  std::map<int64_t, std::map<std::string, int64_t>> ResultCounts;
  {
    Statement S(Db, "SELECT invocation_id, kind, count(*) FROM results "
                    "GROUP BY invocation_id, kind ORDER BY invocation_id, kind");
    if (!S) {
      Error = sqlite3_errmsg(Db);
      return false;
    }
    while (S.step() == SQLITE_ROW)
      ResultCounts[S.integer(0)][S.text(1)] = S.integer(2);
  }
  std::optional<int64_t> Count =
      pragmaValue(Db, "SELECT count(*) FROM executions");
  if (!Count) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  std::fprintf(Out, "Talvo analysis database '%s'\n", Path.c_str());
  std::fprintf(Out, "Schema version: %d\n", SchemaVersion);
  std::fprintf(Out, "Executions: %lld\n", static_cast<long long>(*Count));

  Statement Execs(Db, "SELECT e.id, e.started_at, e.finished_at, "
                      "(SELECT count(*) FROM invocations i "
                      " WHERE i.execution_id = e.id) "
                      "FROM executions e ORDER BY e.id");
  Statement Invs(Db, "SELECT id, directory, input, arguments, input_hash, "
                     "included_files_hash, module_dependencies, cache_status, "
                     "coalesce(results_of, id) "
                     "FROM invocations WHERE execution_id = ?1 ORDER BY id");
  if (!Execs || !Invs) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  auto OrNone = [](const std::string &S) {
    return S.empty() ? std::string("(none)") : S;
  };
  int RC;
  while ((RC = Execs.step()) == SQLITE_ROW) {
    int64_t Id = Execs.integer(0);
    std::fprintf(Out, "\nExecution %lld\n", static_cast<long long>(Id));
    std::fprintf(Out, "  Started: %s\n", formatTime(Execs.integer(1)).c_str());
    std::fprintf(Out, "  Finished: %s\n",
                 Execs.isNull(2) ? "(not finished)"
                                 : formatTime(Execs.integer(2)).c_str());
    std::fprintf(Out, "  Invocations: %lld\n",
                 static_cast<long long>(Execs.integer(3)));
    sqlite3_reset(Invs.get());
    Invs.bind(1, Id);
    while (Invs.step() == SQLITE_ROW) {
      int64_t Inv = Invs.integer(0);
      std::fprintf(Out, "  Invocation %lld: %s\n", static_cast<long long>(Inv),
                   Invs.text(2).c_str());
      std::fprintf(Out, "    Directory: %s\n", Invs.text(1).c_str());
      std::fprintf(Out, "    Arguments: %s\n", OrNone(Invs.text(3)).c_str());
      std::fprintf(Out, "    Input hash: %s\n", OrNone(Invs.text(4)).c_str());
      std::fprintf(Out, "    Included files hash: %s\n",
                   OrNone(Invs.text(5)).c_str());
      std::fprintf(Out, "    Module dependencies: %s\n",
                   OrNone(Invs.text(6)).c_str());
      std::fprintf(Out, "    Cache status: %s\n",
                   cacheStatusText(Invs.integer(7)).c_str());
      std::string Kinds;
      int64_t Total = 0;
      for (const auto &[Kind, N] : ResultCounts[Invs.integer(8)]) {
        Kinds += (Kinds.empty() ? "" : ", ") + Kind + " " + std::to_string(N);
        Total += N;
      }
      std::fprintf(Out, "    Stored results: %lld%s%s%s\n",
                   static_cast<long long>(Total), Kinds.empty() ? "" : " (",
                   Kinds.c_str(), Kinds.empty() ? "" : ")");
    }
  }
  if (RC != SQLITE_DONE) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  if (std::fflush(Out) != 0 || std::ferror(Out)) {
    Error = "could not write the listing";
    return false;
  }
  return true;
}

bool AnalysisDatabase::prune(unsigned Keep) {
  if (!Db) {
    Error = "the database is not open";
    return false;
  }
  Statement S(Db, "DELETE FROM executions WHERE id NOT IN "
                  "(SELECT id FROM executions ORDER BY id DESC LIMIT ?1)");
  if (!S) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  S.bind(1, static_cast<int64_t>(Keep));
  // The cleanup triggers drop the results and payloads that nothing kept
  // refers to any more.
  if (S.step() != SQLITE_DONE) {
    Error = sqlite3_errmsg(Db);
    return false;
  }
  // After a run, what the prune changed reaches the file while the tool
  // ends, as the run's own writes did: closing has little left to copy.
  if (Execution && sqlite3_changes(Db) > 0)
    checkpointInBackground();
  if (Execution && !pragmaValue(Db, ("SELECT 1 FROM executions WHERE id = " +
                                     std::to_string(*Execution))
                                        .c_str()))
    Execution.reset();
  return true;
}

} // namespace zq::db
