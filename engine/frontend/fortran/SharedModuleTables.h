// The module tables of a visit, shared by the Fortran front ends of its
// workers. A front end reads the source that defines a module it uses for
// that module's names; without sharing, every worker read every source of
// a chain of modules again, and with a few large files in a chain the
// workers did little else. A source is read once: a worker that needs a
// source another worker is reading waits for it, unless that worker waits
// (through others) for this one, as with modules that use each other.
//
// A published table is never changed again (see SymbolTable::share), so
// the workers read it without a lock.
#ifndef ZQ_FRONTEND_FORTRAN_SHAREDMODULETABLES_H
#define ZQ_FRONTEND_FORTRAN_SHAREDMODULETABLES_H

#include "checks/CheckDetector.h"
#include "frontend/fortran/FortranSymbols.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zq {

/// The modules one source defines: their tables and what they export.
struct SourceModules {
  std::map<std::string, std::shared_ptr<const SymbolTable>> Tables;
  std::map<std::string, ModuleExports> Exports;
};

class SharedModuleTables {
public:
  /// What happens to a source a front end needs.
  enum class Claim {
    Published, // read: its modules are in Out
    Mine,      // the caller reads it, then publishes it (or gives it up)
    Cycle,     // another reader waits for the caller: read it alone
  };

  /// The modules of the source at Path: published, or claimed for the
  /// caller to read, waiting meanwhile for another reader of it.
  Claim claim(const std::string &Path, SourceModules &Out);
  /// The modules of a source the caller claimed, for every front end.
  /// Their tables must be shared (SymbolTable::share) and complete.
  void publish(const std::string &Path, SourceModules Modules);
  /// Gives up a claim without publishing (the read failed).
  void abandon(const std::string &Path);

private:
  std::mutex Lock;
  std::condition_variable Changed;
  std::map<std::string, SourceModules> Published;
  std::map<std::string, std::thread::id> Readers;   // source -> its reader
  std::map<std::thread::id, std::string> WaitingFor; // reader -> source
};

inline SharedModuleTables::Claim SharedModuleTables::claim(const std::string &Path,
                                                    SourceModules &Out) {
  std::thread::id Me = std::this_thread::get_id();
  std::unique_lock<std::mutex> Guard(Lock);
  for (;;) {
    if (auto It = Published.find(Path); It != Published.end()) {
      Out = It->second;
      return Claim::Published;
    }
    auto Reader = Readers.find(Path);
    if (Reader == Readers.end()) {
      Readers.emplace(Path, Me);
      return Claim::Mine;
    }
    // Waiting is safe unless the chain of readers waiting for one another
    // comes back to the caller.
    std::thread::id Next = Reader->second;
    for (size_t Steps = 0; Steps <= Readers.size(); ++Steps) {
      if (Next == Me)
        return Claim::Cycle;
      auto Waits = WaitingFor.find(Next);
      if (Waits == WaitingFor.end())
        break;
      auto Owner = Readers.find(Waits->second);
      if (Owner == Readers.end())
        break;
      Next = Owner->second;
    }
    WaitingFor[Me] = Path;
    Changed.wait(Guard);
    WaitingFor.erase(Me);
  }
}

inline void SharedModuleTables::publish(const std::string &Path, SourceModules Modules) {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Published.emplace(Path, std::move(Modules));
    Readers.erase(Path);
  }
  Changed.notify_all();
}

inline void SharedModuleTables::abandon(const std::string &Path) {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Readers.erase(Path);
  }
  Changed.notify_all();
}

} // namespace zq

#endif
