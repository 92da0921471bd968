#include "api/CompilationDBModuleOrder.h"

#include "api/CompilationDB.h"
#include "frontend/fortran/ModuleScanner.h"
#include "model/Invocation.h"
#include "visit/InputPreparation.h"
#include "visit/InvocationCache.h"
#include "visit/VisitLog.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <thread>

namespace zq {
namespace {

// What an entry's source defines and uses, read with the entry's own
// command (its source form and preprocessor macros); Key is set to its
// earlierScanKey when the command compiles the source.
// Stored: a connection to the analysis database whose stored scans stand
// for those of unchanged sources, or null.
// FromStore tells whether the scan came from there.
FortranModules scanEntry(const ZQOpaqueCompilationDBEntry &Entry, std::string &Key,
                         const db::AnalysisDatabase *Stored, FileHashes *Hashes,
                         bool &FromStore) {
  std::unique_ptr<ZQOpaqueInvocation> Inv = parseInvocation(Entry.Command, Entry.Directory);
  std::string File = Entry.absoluteFile();
  if (Inv)
    for (unsigned I = 0; I < Inv->Inputs.size(); ++I)
      if (Inv->inputPath(I) == File) {
        Key = earlierScanKey(*Inv, I);
        if (Stored)
          if (std::optional<FortranModules> Scan = InvocationCache::storedScan(*Stored, *Inv, I, Hashes)) {
            FromStore = true;
            return std::move(*Scan);
          }
        return scanFortranModules(*Inv, I);
      }
  return scanFortranModules(File);
}

/// Stable topological order of the given entries: among the entries ready to
/// go, the earliest goes first; a cycle is broken at its earliest entry.
std::vector<std::size_t>
topologicalOrder(const std::vector<FortranModules> &Uses) {
  std::size_t Count = Uses.size();
  std::map<std::string, std::vector<std::size_t>> Providers;
  for (std::size_t I = 0; I < Count; ++I)
    for (const std::string &Name : Uses[I].Provides)
      Providers[Name].push_back(I);

  std::vector<std::set<std::size_t>> Dependents(Count);
  std::vector<std::size_t> Pending(Count, 0);
  for (std::size_t I = 0; I < Count; ++I) {
    std::set<std::size_t> Needs;
    for (const std::string &Name : Uses[I].Uses) {
      auto It = Providers.find(Name);
      if (It == Providers.end())
        continue;
      for (std::size_t Provider : It->second)
        if (Provider != I)
          Needs.insert(Provider);
    }
    Pending[I] = Needs.size();
    for (std::size_t Provider : Needs)
      Dependents[Provider].insert(I);
  }

  std::priority_queue<std::size_t, std::vector<std::size_t>,
                      std::greater<std::size_t>>
      Ready;
  for (std::size_t I = 0; I < Count; ++I)
    if (Pending[I] == 0)
      Ready.push(I);
  std::vector<bool> Placed(Count, false);
  std::vector<std::size_t> Order;
  std::size_t NextUnplaced = 0;
  while (Order.size() < Count) {
    if (Ready.empty()) {
      while (Placed[NextUnplaced])
        ++NextUnplaced;
      Ready.push(NextUnplaced);
    }
    std::size_t I = Ready.top();
    Ready.pop();
    if (Placed[I])
      continue;
    Placed[I] = true;
    Order.push_back(I);
    for (std::size_t Dependent : Dependents[I])
      if (Pending[Dependent] > 0 && --Pending[Dependent] == 0)
        Ready.push(Dependent);
  }
  return Order;
}

} // namespace

void orderFortranEntries(std::vector<ZQOpaqueCompilationDBEntry> &Entries,
                         EarlierScans *Scans, const std::string *AnalysisDatabase,
                         FileHashes *Hashes) {
  std::vector<std::size_t> Slots;
  for (std::size_t I = 0; I < Entries.size(); ++I)
    if (getSourceLanguageOfPath(Entries[I].File) == LanguageFortran)
      Slots.push_back(I);
  if (Slots.size() < 2)
    return;
  // Each scan reads and preprocesses its source: they run on as many
  // threads as a visit would use.
  std::vector<FortranModules> Uses(Slots.size());
  std::vector<std::string> Keys(Slots.size());
  std::vector<char> FromStore(Slots.size(), 0);
  std::vector<std::exception_ptr> Failures(Slots.size());
  std::atomic<std::size_t> Next{0};
  auto Work = [&] {
    // Each thread reads the stored scans through a connection of its own.
    std::unique_ptr<db::AnalysisDatabase> Stored =
        AnalysisDatabase ? db::AnalysisDatabase::openExisting(*AnalysisDatabase) : nullptr;
    for (std::size_t K; (K = Next++) < Slots.size();) {
      try {
        bool Taken = false;
        Uses[K] = scanEntry(Entries[Slots[K]], Keys[K], Stored.get(), Hashes, Taken);
        FromStore[K] = Taken;
      } catch (...) {
        Failures[K] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> Threads;
  for (std::size_t T = 1; T < std::min<std::size_t>(defaultVisitJobs(), Slots.size() / 2); ++T)
    Threads.emplace_back(Work);
  Work();
  for (std::thread &T : Threads)
    T.join();
  for (const std::exception_ptr &Failure : Failures)
    if (Failure)
      std::rethrow_exception(Failure);
  if (AnalysisDatabase && debugging("db"))
    for (std::size_t K = 0; K < Slots.size(); ++K)
      debugLine("db", Entries[Slots[K]].absoluteFile() +
                          (FromStore[K] ? ": module scan stored" : ": module scan made"));
  if (Scans)
    for (std::size_t K = 0; K < Slots.size(); ++K)
      if (!Keys[K].empty())
        Scans->emplace(std::move(Keys[K]), Uses[K]);
  std::vector<std::size_t> Order = topologicalOrder(Uses);
  std::vector<ZQOpaqueCompilationDBEntry> Fortran;
  for (std::size_t Index : Order)
    Fortran.push_back(std::move(Entries[Slots[Index]]));
  for (std::size_t I = 0; I < Slots.size(); ++I)
    Entries[Slots[I]] = std::move(Fortran[I]);
}

} // namespace zq
