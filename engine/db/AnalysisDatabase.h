// The incremental analysis database: one SQLite file that records the
// executions of the analysis, the fingerprints of the invocations each one
// analysed and their stored results.
//
// A file is only ever written when it is a database of ours (our application
// id in the SQLite header) or when it is new or empty. Anything else is
// refused before SQLite touches it.
#ifndef ZQ_DB_ANALYSISDATABASE_H
#define ZQ_DB_ANALYSISDATABASE_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <initializer_list>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zq::db {

/// The SQLite application id of our files ("ZQDB").
inline constexpr int32_t ApplicationId = 0x5A514442;
/// The schema this library reads and writes.
inline constexpr int32_t SchemaVersion = 5;
/// The earliest schema it upgrades in place, keeping what it holds: every
/// one from it to SchemaVersion is.
inline constexpr int32_t OldestUpgradableSchemaVersion = 1;

/// Results of AnalysisDatabase::open, as the C interface returns them.
enum OpenStatus : int { Opened = 0, Incompatible = 1, Failed = 2 };

/// What the analysis of one invocation depended on.
struct InvocationFingerprint {
  std::string Directory;
  std::string Input;
  std::string Arguments;
  std::string InputHash;
  std::string IncludedFilesHash;
  std::string ModuleDependencies;
};

/// One stored result of an invocation (its kind and an opaque payload).
/// A result loaded from the database knows where its payload is stored: a
/// later invocation that stores it again refers to that payload instead of
/// copying it, while the file still holds it unchanged.
struct StoredResult {
  StoredResult() = default;
  StoredResult(std::string Kind, std::string Bytes, std::optional<int64_t> Id = std::nullopt)
      : Kind(std::move(Kind)), Payload(std::make_shared<const std::string>(std::move(Bytes))),
        PayloadId(Id) {}

  const std::string &payload() const { return *Payload; }

  std::string Kind;
  /// Never null; shared with what is read from it, so that a replayed model
  /// can leave parts of it in these bytes.
  std::shared_ptr<const std::string> Payload = std::make_shared<const std::string>();
  std::optional<int64_t> PayloadId;
};

class AnalysisDatabase {
public:
  AnalysisDatabase() = default;
  AnalysisDatabase(const AnalysisDatabase &) = delete;
  AnalysisDatabase &operator=(const AnalysisDatabase &) = delete;
  ~AnalysisDatabase();

  /// Opens \p Path, creating it when it does not exist or is empty. An
  /// existing database of ours with another schema version gives
  /// Incompatible, unless \p Reset is set: then its content is dropped and
  /// the current schema created. When \p RecordExecution is set, a new
  /// execution is started. On failure \p Message says why.
  OpenStatus open(const std::string &Path, bool Reset, bool RecordExecution,
                  std::string &Message);
  bool isOpen() const { return Db != nullptr; }
  const std::string &path() const { return Path; }

  /// A read-only connection to the existing database of ours at \p Path,
  /// for reading what earlier executions recorded before this process opens
  /// it for writing; null when \p Path is missing, not ours or of another
  /// schema version. Nothing is created or upgraded. It reads one
  /// snapshot of the file, the one of its first query, until it closes.
  static std::unique_ptr<AnalysisDatabase> openExisting(const std::string &Path);

  /// A second, read-only connection to the same file, for another thread:
  /// it finds what earlier executions recorded while this connection
  /// writes. Null when the file cannot be opened again.
  std::unique_ptr<AnalysisDatabase> openReader() const;

  /// The execution started by open, if any.
  std::optional<int64_t> currentExecution() const { return Execution; }

  /// Records an invocation of the current execution; gives its id.
  std::optional<int64_t> recordInvocation(const InvocationFingerprint &F,
                                          int CacheStatus);

  enum class Reuse { Recorded, EarlierGone, Failed };
  /// Records an invocation of the current execution whose results are
  /// the ones stored under \p Results (as findPreviousInvocation gave
  /// them), whole: it refers to them, one row whatever they hold.
  /// EarlierGone, with nothing recorded, when this file no longer holds
  /// them for an invocation with the directory, input and fingerprint of
  /// \p F (another run pruned them since they were looked up): they are
  /// then stored as for any other invocation.
  Reuse recordReusingInvocation(const InvocationFingerprint &F,
                                int CacheStatus, int64_t Results);
  /// Stores R for the invocation: a new payload, or the one R was loaded
  /// from when this file still holds it.
  bool storeResult(int64_t Invocation, const StoredResult &R);
  /// The newest recorded fingerprint of the invocation that analysed
  /// \p Input in \p Directory in an earlier execution, with the id its
  /// results are stored under: its own, or that of the invocation whose
  /// results it refers to.
  std::optional<std::pair<int64_t, InvocationFingerprint>>
  findPreviousInvocation(const std::string &Directory,
                         const std::string &Input) const;
  /// The results stored under \p Results; with \p Kinds, only those of
  /// these kinds (the payloads of the others are not read).
  std::vector<StoredResult>
  loadResults(int64_t Results,
              std::initializer_list<std::string_view> Kinds = {}) const;
  /// Groups the writes that follow into one transaction until
  /// commitWrites, so that a visit stores its whole execution at once.
  bool beginWrites();
  bool commitWrites();

  /// Marks the current execution as finished.
  bool finishExecution();

  /// Starts copying what the log of the file holds into the file itself on
  /// a thread of its own, through a connection of its own, while this one
  /// goes on: closing it then has little left to copy and to wait for.
  /// Best effort: what is not copied is copied when it closes, as always.
  void checkpointInBackground();

  /// Writes a readable listing of the whole database.
  bool dump(std::FILE *Out) const;
  /// Keeps the \p Keep newest executions and everything they recorded.
  bool prune(unsigned Keep);

  const std::string &lastError() const { return Error; }

private:
  /// A read-only connection to the file at Path.
  static std::unique_ptr<AnalysisDatabase> openReadOnly(const std::string &Path);
  bool execute(const char *Sql);
  bool createSchema();
  /// Upgrades the earlier schema \p From to the current one.
  bool upgradeSchema(int64_t From);
  bool payloadHolds(int64_t Id, const std::string &Data) const;
  /// Inserts an invocation of the current execution, with its own results
  /// or those of the invocation \p ResultsOf.
  bool insertInvocation(const InvocationFingerprint &F, int CacheStatus,
                        std::optional<int64_t> ResultsOf);
  bool dropEverything();
  void close();
  /// Starts a checkpoint on a thread of its own, after the one running
  /// (AfterRunning), or none while one runs.
  void startCheckpoint(bool AfterRunning);
  /// After each commit (a hook of SQLite's): once the log is long, a
  /// checkpoint in the background.
  static int onCommit(void *Self, sqlite3 *Db, const char *Name, int LogPages);
  /// The statement of \p Sql (a string literal: its address is the key),
  /// prepared once per connection; null when it cannot be prepared.
  sqlite3_stmt *prepared(const char *Sql) const;

  sqlite3 *Db = nullptr;
  std::thread Checkpointer;
  std::atomic<bool> Checkpointing{false}; // Checkpointer has not ended
  mutable std::unordered_map<const char *, sqlite3_stmt *> Prepared;
  std::string Path;
  std::optional<int64_t> Execution;
  /// PRAGMA data_version once the execution was started: it stays as it
  /// is while no other connection changes the file.
  std::optional<int64_t> OpenedVersion;
  /// Within beginWrites and commitWrites, whether no other connection
  /// changed the file since it was opened: then every invocation that a
  /// reader found is still there.
  bool Unchanged = false;
  mutable std::string Error;
};

} // namespace zq::db

#endif
