// Fingerprints and stored models of invocations.
#include "visit/InvocationCache.h"

#include "model/FileText.h"
#include "model/Module.h"
#include "model/UnitSerialization.h"
#include "visit/FileHashes.h"
#include "visit/FindingsSerialization.h"
#include "visit/ScanSerialization.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zq {

namespace {

constexpr const char *UnitKind = "unit";
constexpr const char *IncludesKind = "includes";
constexpr const char *FindingsKind = "findings";
constexpr const char *ScanKind = "scan";

std::optional<db::StoredResult> scanResult(const FortranModules *Scan) {
  if (!Scan)
    return std::nullopt;
  return db::StoredResult{ScanKind, serializeScan(*Scan), std::nullopt};
}

uint64_t fnv1a(const char *Data, size_t Size, uint64_t H = 0xcbf29ce484222325ULL) {
  for (size_t I = 0; I < Size; ++I) {
    H ^= static_cast<unsigned char>(Data[I]);
    H *= 0x100000001b3ULL;
  }
  return H;
}

std::string hex(uint64_t V) {
  char Buf[17];
  std::snprintf(Buf, sizeof(Buf), "%016llx", static_cast<unsigned long long>(V));
  return Buf;
}

std::string joinLines(const std::vector<std::string> &Lines) {
  std::string Out;
  for (const std::string &L : Lines)
    Out += L + "\n";
  return Out;
}

std::vector<std::string> splitLines(const std::string &Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);)
    Out.push_back(L);
  return Out;
}

std::string includesHash(const std::vector<std::string> &Includes, FileHashes *Hashes) {
  std::string All;
  for (const std::string &P : Includes)
    All += P + "=" + hashThrough(Hashes, P) + "\n";
  return hex(fnv1a(All.data(), All.size()));
}

/// A 64-bit hash of bytes given in pieces of any length, eight bytes at a
/// time (the mixing of MurmurHash64A), so that fingerprinting a project's
/// sources costs little beside reading them.
class ContentHash {
public:
  void add(const char *Data, size_t Size) {
    Length += Size;
    while (Size && Pending) {
      Tail[Pending++] = static_cast<unsigned char>(*Data++);
      --Size;
      if (Pending == 8) {
        word(Tail);
        Pending = 0;
      }
    }
    for (; Size >= 8; Data += 8, Size -= 8)
      word(reinterpret_cast<const unsigned char *>(Data));
    for (; Size; --Size)
      Tail[Pending++] = static_cast<unsigned char>(*Data++);
  }

  uint64_t finish() {
    uint64_t K = 0;
    for (unsigned I = 0; I < Pending; ++I)
      K |= static_cast<uint64_t>(Tail[I]) << (8 * I);
    H ^= K;
    H *= M;
    H ^= Length * M;
    H ^= H >> R;
    H *= M;
    H ^= H >> R;
    return H;
  }

private:
  static constexpr uint64_t M = 0xc6a4a7935bd1e995ULL;
  static constexpr int R = 47;

  void word(const unsigned char *P) {
    uint64_t K;
    std::memcpy(&K, P, 8);
    K *= M;
    K ^= K >> R;
    K *= M;
    H ^= K;
    H *= M;
  }

  uint64_t H = 0x9e3779b97f4a7c15ULL;
  uint64_t Length = 0;
  unsigned char Tail[8] = {};
  unsigned Pending = 0;
};

/// What changed since the invocation Then was recorded, as the cache
/// status that says it: its command, its input, its included files or the
/// modules it depends on; nullopt when none did.
std::optional<int> changeSince(const db::InvocationFingerprint &Then,
                               const db::InvocationFingerprint &Now) {
  if (Now.Arguments != Then.Arguments)
    return CacheCompilerFlagsChanged;
  if (Now.InputHash != Then.InputHash)
    return CacheInputFileChanged;
  if (Now.IncludedFilesHash != Then.IncludedFilesHash)
    return CacheIncludedFileChanged;
  if (Now.ModuleDependencies != Then.ModuleDependencies)
    return CacheModuleDependencyChanged;
  return std::nullopt;
}

} // namespace

std::string hashFile(const std::string &Path) {
  // Only a regular file of bounded size has a fingerprint; anything else
  // (a pipe, a device) is never read and never matches a stored one.
  std::string Why;
  uint64_t Size = 0;
  int FD = openRegularFile(Path, Why, Size);
  if (FD < 0)
    return {};
  ContentHash H;
  uint64_t Total = 0;
  char Buf[1 << 16];
  for (;;) {
    ssize_t N = ::read(FD, Buf, sizeof(Buf));
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0 || (Total += static_cast<uint64_t>(N)) > MaxFileSize) {
      ::close(FD);
      return N == 0 ? hex(H.finish()) : std::string();
    }
    H.add(Buf, static_cast<size_t>(N));
  }
}

db::InvocationFingerprint InvocationCache::fingerprint(const ZQOpaqueInvocation &Inv, unsigned I,
                                                       const std::vector<std::string> &Includes,
                                                       const std::string &ModuleDeps,
                                                       FileHashes *Hashes) {
  db::InvocationFingerprint F;
  F.Directory = Inv.workingDirectory();
  F.Input = Inv.inputPath(I);
  F.Arguments = Inv.Executable;
  for (const std::string &A : Inv.Args)
    F.Arguments += " " + A;
  F.InputHash = hashThrough(Hashes, F.Input);
  F.IncludedFilesHash = includesHash(Includes, Hashes);
  F.ModuleDependencies = ModuleDeps;
  return F;
}

InvocationCache::~InvocationCache() {
  if (Db && InBatch)
    Db->commitWrites();
}

InvocationCache::Lookup InvocationCache::lookup(const ZQOpaqueInvocation &Inv, unsigned I,
                                                const InputContext &Context) {
  if (!Db)
    return Lookup();
  return lookupIn(*Db, Inv, I, Context);
}

std::optional<FortranModules> InvocationCache::storedScan(const db::AnalysisDatabase &Db,
                                                          const ZQOpaqueInvocation &Inv,
                                                          unsigned I, FileHashes *Hashes) {
  auto Previous = Db.findPreviousInvocation(Inv.workingDirectory(), Inv.inputPath(I));
  if (!Previous)
    return std::nullopt;
  std::vector<db::StoredResult> Stored = Db.loadResults(Previous->first, {IncludesKind, ScanKind});
  std::vector<std::string> Includes;
  const db::StoredResult *Scan = nullptr;
  for (const db::StoredResult &R : Stored) {
    if (R.Kind == IncludesKind)
      Includes = splitLines(R.payload());
    else if (R.Kind == ScanKind)
      Scan = &R;
  }
  if (!Scan)
    return std::nullopt;
  // The scan depends on the source alone, not on the modules it uses.
  const db::InvocationFingerprint &Then = Previous->second;
  if (changeSince(Then, fingerprint(Inv, I, Includes, Then.ModuleDependencies, Hashes)))
    return std::nullopt;
  return deserializeScan(Scan->payload());
}

InvocationCache::Lookup InvocationCache::lookupIn(const db::AnalysisDatabase &Db,
                                                  const ZQOpaqueInvocation &Inv, unsigned I,
                                                  const InputContext &Context) {
  Lookup Out;
  auto Previous = Db.findPreviousInvocation(Inv.workingDirectory(), Inv.inputPath(I));
  if (!Previous) {
    Out.Status = CacheNew;
    return Out;
  }
  std::vector<db::StoredResult> Stored = Db.loadResults(Previous->first);
  std::vector<std::string> Includes;
  db::StoredResult *Unit = nullptr, *IncludeList = nullptr, *Findings = nullptr,
                   *StoredScan = nullptr;
  for (db::StoredResult &R : Stored) {
    if (R.Kind == IncludesKind) {
      Includes = splitLines(R.payload());
      IncludeList = &R;
    } else if (R.Kind == UnitKind) {
      Unit = &R;
    } else if (R.Kind == FindingsKind) {
      Findings = &R;
    } else if (R.Kind == ScanKind) {
      StoredScan = &R;
    }
  }
  db::InvocationFingerprint Now =
      fingerprint(Inv, I, Includes, Context.ModuleDeps, Context.Hashes);
  std::vector<VarRef> Variables;
  const db::InvocationFingerprint &Then = Previous->second;
  if (std::optional<int> Changed = changeSince(Then, Now))
    Out.Status = *Changed;
  else if (Unit && (Out.Unit = deserializeUnit(Unit->Payload, &Variables)))
    Out.Status = CacheCached;
  else if (Unit && isUnitOfOtherFormat(Unit->payload()))
    // Stored by another version of the format: as if nothing were stored,
    // the input is analysed again and its record stored anew.
    Out.Status = CacheNew;
  else
    Out.Status = CacheInternalDatabaseError;
  if (Out.Status != CacheCached)
    return Out;
  // The record is the stored one, whole, unless a part of it is left out.
  std::optional<int64_t> Whole;
  if (IncludeList)
    Whole = Previous->first;
  // Findings that do not fit the model are left out: the visit finds
  // them again and stores them anew.
  if (Findings && !(Out.Findings = deserializeFindings(Findings->Payload, *Out.Unit, Variables))) {
    Findings = nullptr;
    Whole.reset();
  }
  // A record stored before records kept scans gains the scan.
  std::optional<db::StoredResult> KeptScan;
  if (StoredScan)
    KeptScan = std::move(*StoredScan);
  else if ((KeptScan = scanResult(Context.Scan)))
    Whole.reset();
  Out.Stored = Record{std::move(Now), std::move(*Unit),
                      IncludeList ? std::move(*IncludeList)
                                  : db::StoredResult{IncludesKind, std::string()},
                      Findings ? std::optional<db::StoredResult>(std::move(*Findings))
                               : std::nullopt,
                      std::move(KeptScan), Whole};
  return Out;
}

InvocationCache::Record InvocationCache::prepareRecord(const ZQOpaqueInvocation &Inv, unsigned I,
                                                       const TranslationUnit &Unit,
                                                       const InputContext &Context,
                                                       const UnitFindings *Findings) {
  Record R{fingerprint(Inv, I, Unit.Includes, Context.ModuleDeps, Context.Hashes),
           {UnitKind, serializeUnit(Unit)},
           {IncludesKind, joinLines(Unit.Includes)},
           std::nullopt,
           scanResult(Context.Scan),
           std::nullopt};
  if (Findings)
    if (std::optional<std::string> Bytes = serializeFindings(Unit, *Findings))
      R.Findings = db::StoredResult{FindingsKind, std::move(*Bytes)};
  return R;
}

InvocationCache::Record InvocationCache::recordFor(const ZQOpaqueInvocation &Inv, unsigned I,
                                                   Lookup &Found, const TranslationUnit &Unit,
                                                   const InputContext &Context,
                                                   const UnitFindings *Findings) {
  // The stored record answers when it holds findings at least as complete
  // as this visit's, or when there are none to hold (a unit with errors).
  bool StoredAnswers = Found.Stored && (!Findings || (Found.Stored->Findings && Found.Findings &&
                                                      Found.Findings->WithChecks >=
                                                          Findings->WithChecks));
  if (StoredAnswers)
    return std::move(*Found.Stored);
  return prepareRecord(Inv, I, Unit, Context, Findings);
}

std::optional<UnitFindings> InvocationCache::storedFindings(Lookup &Found, bool WithChecks) {
  if (!Found.Findings || (WithChecks && !Found.Findings->WithChecks))
    return std::nullopt;
  // Moved out: the lookup keeps only whether they held checks, which is
  // what recordFor asks of it.
  bool StoredWithChecks = Found.Findings->WithChecks;
  UnitFindings Out = std::move(*Found.Findings);
  *Found.Findings = UnitFindings();
  Found.Findings->WithChecks = StoredWithChecks;
  if (!WithChecks && Out.WithChecks) {
    Out.WithChecks = false;
    Out.Checks.clear();
    for (auto &[Loop, L] : Out.Loops)
      L.Checks.clear();
  }
  return Out;
}

std::optional<std::string> InvocationCache::record(const ZQOpaqueInvocation &Inv, unsigned I,
                                                   const TranslationUnit &Unit, int Status,
                                                   const InputContext &Context) {
  if (!Db)
    return std::nullopt;
  return record(prepareRecord(Inv, I, Unit, Context), Status);
}

std::optional<std::string> InvocationCache::record(const Record &R, int Status) {
  if (!Db)
    return std::nullopt;
  // Writes go in batches: one transaction per batch keeps the disk out of
  // the way, and a short one lets other runs on the same database write
  // between two batches.
  if (!InBatch) {
    if (!Db->beginWrites())
      return error();
    InBatch = true;
    BatchCost = 0;
    BatchStart = std::chrono::steady_clock::now();
  }
  // A record that is an earlier one whole refers to it: one row.
  db::AnalysisDatabase::Reuse Reused = db::AnalysisDatabase::Reuse::EarlierGone;
  if (R.Reuses)
    Reused = Db->recordReusingInvocation(R.Fingerprint, Status, *R.Reuses);
  if (Reused == db::AnalysisDatabase::Reuse::Failed)
    return error();
  if (Reused == db::AnalysisDatabase::Reuse::EarlierGone) {
    std::optional<int64_t> Id = Db->recordInvocation(R.Fingerprint, Status);
    if (!Id || !Db->storeResult(*Id, R.Unit) || !Db->storeResult(*Id, R.Includes) ||
        (R.Findings && !Db->storeResult(*Id, *R.Findings)) ||
        (R.Scan && !Db->storeResult(*Id, *R.Scan)))
      return error();
  }
  BatchCost += Reused == db::AnalysisDatabase::Reuse::Recorded ? 1 : StoringCost;
  if (BatchCost >= MaxBatch * StoringCost ||
      std::chrono::steady_clock::now() - BatchStart > MaxBatchTime) {
    InBatch = false;
    if (!Db->commitWrites())
      return error();
  }
  return std::nullopt;
}

std::string InvocationCache::error() const {
  return Db->lastError().empty() ? std::string("cannot write the analysis database")
                                 : Db->lastError();
}

InvocationCache::InvocationCache(db::AnalysisDatabase *Database)
    : Db(Database && Database->isOpen() && Database->currentExecution() ? Database : nullptr) {}

std::optional<std::string> InvocationCache::finish() {
  if (!Db)
    return std::nullopt;
  bool Ok = (InBatch || Db->beginWrites()) && Db->finishExecution() && Db->commitWrites();
  InBatch = false;
  db::AnalysisDatabase *Done = Db;
  Db = nullptr;
  if (Ok)
    return std::nullopt;
  return Done->lastError().empty() ? std::string("cannot write the analysis database")
                                   : Done->lastError();
}

} // namespace zq
