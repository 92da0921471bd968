// The incremental side of a visit: fingerprints of each input of an
// invocation, compared with what the database recorded in an earlier
// execution, and the stored model of unchanged inputs.
#ifndef ZQ_VISIT_INVOCATIONCACHE_H
#define ZQ_VISIT_INVOCATIONCACHE_H

#include "db/AnalysisDatabase.h"
#include "frontend/fortran/ModuleScanner.h"
#include "model/Invocation.h"
#include "model/TranslationUnit.h"
#include "visit/UnitFindings.h"

#include <chrono>
#include <optional>
#include <string>

namespace zq {

class FileHashes;

/// What a visit knows of an input beside its command.
struct InputContext {
  /// What a Fortran input depends on: the modules it uses and the external
  /// procedures of other sources it calls; empty for C and C++.
  std::string ModuleDeps;
  /// A Fortran input's module scan, which its record keeps.
  const FortranModules *Scan = nullptr;
  /// The content hashes of the files the run read so far, when it keeps
  /// them.
  FileHashes *Hashes = nullptr;
};

class InvocationCache {
public:
  /// No database (null or not open): every lookup says Done.
  explicit InvocationCache(db::AnalysisDatabase *Db);
  ~InvocationCache();
  InvocationCache(const InvocationCache &) = delete;
  InvocationCache &operator=(const InvocationCache &) = delete;

  /// The database of the visit; null without one.
  const db::AnalysisDatabase *database() const { return Db; }

  bool enabled() const { return Db != nullptr; }

  /// What the database stores for one input: its fingerprint and its
  /// model, serialized.
  struct Record {
    db::InvocationFingerprint Fingerprint;
    db::StoredResult Unit;
    db::StoredResult Includes;
    /// What the unit's events report, when it has no errors.
    std::optional<db::StoredResult> Findings;
    /// The module scan of a Fortran input.
    std::optional<db::StoredResult> Scan;
    /// The id the database stores these results under, when they are all
    /// of them as stored: the record then refers to them instead of
    /// storing them again.
    std::optional<int64_t> Reuses;
  };

  struct Lookup {
    int Status = 0; // ModuleCacheStatus
    std::optional<TranslationUnit> Unit; // the stored model when Cached
    /// The stored findings of the model, when the record holds them.
    std::optional<UnitFindings> Findings;
    /// When Cached: the record to store again, the fingerprint just taken
    /// with the stored payloads, so that nothing is hashed or serialized
    /// twice.
    std::optional<Record> Stored;
  };

  /// The cache status of input I.
  Lookup lookup(const ZQOpaqueInvocation &Inv, unsigned I, const InputContext &Context);

  /// The same lookup through another connection to the database (a
  /// reader of a worker thread).
  static Lookup lookupIn(const db::AnalysisDatabase &Db, const ZQOpaqueInvocation &Inv,
                         unsigned I, const InputContext &Context);

  /// The module scan that the newest record of input I (in an earlier
  /// execution) keeps, when the record's command, input and included files
  /// are still those of the invocation: what scanning the input again would
  /// find.
  static std::optional<FortranModules> storedScan(const db::AnalysisDatabase &Db,
                                                  const ZQOpaqueInvocation &Inv, unsigned I,
                                                  FileHashes *Hashes);

  /// The record of input I with the given model and its findings (none
  /// for a unit with errors). Reads the input and its included files (their
  /// hashes) and nothing mutable: safe on any thread.
  static Record prepareRecord(const ZQOpaqueInvocation &Inv, unsigned I,
                              const TranslationUnit &Unit, const InputContext &Context,
                              const UnitFindings *Findings = nullptr);

  /// The record to store for input I, prepared as lookup found it (Found)
  /// and with the findings its events report (Findings, of Unit): the
  /// stored one again when it holds findings that answer this visit,
  /// otherwise a new one.
  static Record recordFor(const ZQOpaqueInvocation &Inv, unsigned I, Lookup &Found,
                          const TranslationUnit &Unit, const InputContext &Context,
                          const UnitFindings *Findings);

  /// The findings of a replayed unit for a visit that looks for checks
  /// (WithChecks) or not, moved out of the lookup when it has them (the
  /// lookup keeps whether they held checks).
  static std::optional<UnitFindings> storedFindings(Lookup &Found, bool WithChecks);

  /// Records the model of input I in the current execution. Gives the
  /// error text when the database could not store it.
  std::optional<std::string> record(const ZQOpaqueInvocation &Inv, unsigned I,
                                    const TranslationUnit &Unit, int Status,
                                    const InputContext &Context);
  /// The same with a record prepared ahead.
  std::optional<std::string> record(const Record &R, int Status);

  /// Ends the execution of the visit and stores it. Gives the error text
  /// when the database could not store it.
  std::optional<std::string> finish();

private:
  static db::InvocationFingerprint fingerprint(const ZQOpaqueInvocation &Inv, unsigned I,
                                               const std::vector<std::string> &Includes,
                                               const std::string &ModuleDeps,
                                               FileHashes *Hashes);

  std::string error() const;

  // A batch of writes ends after MaxBatch records that store their
  // results, or as many times StoringCost records that only refer to
  // stored ones (one small row each), or after MaxBatchTime. Each commit
  // writes every page the batch changed, and the rows of one batch change
  // pages all over the index of the inputs: fewer batches write each page
  // fewer times.
  static constexpr unsigned MaxBatch = 256;
  static constexpr unsigned StoringCost = 8;
  static constexpr std::chrono::milliseconds MaxBatchTime{200};

  db::AnalysisDatabase *Db;
  bool InBatch = false;
  unsigned BatchCost = 0;
  std::chrono::steady_clock::time_point BatchStart;
};

/// A stable 64-bit hash of a file's content, as hex text; empty when the
/// file cannot be read.
std::string hashFile(const std::string &Path);

} // namespace zq

#endif
