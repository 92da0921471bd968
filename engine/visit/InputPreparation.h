// The inputs of a visit, prepared ahead on worker threads: each input is
// looked up in the database and, unless its stored model can be replayed,
// parsed into the model. The visit takes them back on its own thread in its
// own order, so that the events it sends do not depend on how many workers
// ran or which finished first.
//
// Each worker then also analyses the unit's loops, looks for its checks and
// serializes what the database stores, so that the visit's own thread only
// sends events, while a writer thread (RecordWriter) stores the records.
//
// Each worker owns its front ends (one libclang index each, one Fortran
// front end) and its own read-only connection to the database; nothing
// mutable is shared between workers but the queue below and the Fortran
// module tables (SharedModuleTables.h) and the external procedures of other
// sources (SharedProcedureDefinitions.h), each read once for all of them.
#ifndef ZQ_VISIT_INPUTPREPARATION_H
#define ZQ_VISIT_INPUTPREPARATION_H

#include "db/AnalysisDatabase.h"
#include "frontend/Frontend.h"
#include "model/Invocation.h"
#include "model/TranslationUnit.h"
#include "visit/InvocationCache.h"
#include "visit/LargeStack.h"
#include "visit/UnitFindings.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <pthread.h>
#include <vector>

namespace zq {

class SharedModuleTables;
class SharedProcedureDefinitions;

/// One input of an invocation to prepare.
struct InputTask {
  const ZQOpaqueInvocation *Inv = nullptr;
  unsigned Input = 0;
  InputContext Context;
};

/// A prepared input: its cache status and its model; from the workers also
/// what its events report (a unit without errors) and what the database
/// stores for it (with a database).
/// Measures the time of one preparation from its construction.
class PreparationClock {
public:
  uint64_t elapsed() const {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - Start)
                                     .count());
  }

private:
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

struct PreparedInput {
  /// The worker that prepared it, which frees it best (see discard); none
  /// when the visit prepared it itself.
  static constexpr unsigned ByVisit = ~0u;
  unsigned PreparedBy = ByVisit;
  int Status = 0; // ModuleCacheStatus
  bool Replayed = false;
  // How long the preparation took, on the thread that did it.
  uint64_t Nanoseconds = 0;
  TranslationUnit Unit;
  std::optional<UnitFindings> Findings;
  std::optional<InvocationCache::Record> Record;
};

/// The number of worker threads a visit uses when nothing asks for another
/// number: ZQ_JOBS from the environment when it holds a positive number,
/// else the hardware threads.
unsigned defaultVisitJobs();

class InputPreparation {
public:
  struct Sources {
    std::map<std::string, ModuleSource> Modules;
    std::map<std::string, ModuleSource> Procedures;
  };

  /// Starts Jobs workers over the tasks, in order. Db is the visit's
  /// database (null without one); every worker opens its own reader.
  /// WithChecks: whether the workers look for checks besides analysing the
  /// loops.
  InputPreparation(std::vector<InputTask> Tasks, unsigned Jobs, const db::AnalysisDatabase *Db,
                   Sources FortranSources, bool WithChecks);
  /// Stops the workers (a task under way is finished and dropped).
  ~InputPreparation();
  InputPreparation(const InputPreparation &) = delete;
  InputPreparation &operator=(const InputPreparation &) = delete;

  /// Whether the workers run: false when a database reader could not be
  /// opened, and the visit then prepares its inputs itself.
  bool running() const { return !Started.empty(); }

  /// The prepared task Index, waiting for it when needed, in a block its
  /// worker allocated (hand it back to discard). Tasks are taken in
  /// increasing order, each at most once; the tasks before Index that were
  /// not taken are dropped.
  std::shared_ptr<PreparedInput> take(size_t Index);

  /// What task Index was given to prepare with (tasks never change).
  const InputContext &context(size_t Index) const { return Tasks[Index].Context; }

  /// Hands back what the visit is done with (a prepared model and what
  /// came with it) for the worker that prepared it (PreparedBy) to free:
  /// freeing it on the visit's thread takes the visit's time, and on
  /// another worker both workers wait for the allocator's lock of the one
  /// that allocated it.
  void discard(std::shared_ptr<void> Garbage, unsigned PreparedBy);

private:
  struct Worker;
  static constexpr size_t WorkerStackSize = LargeStackSize;
  static void *start(void *State);
  void work(Worker &W);
  PreparedInput prepare(Worker &W, const InputTask &T);

  std::vector<InputTask> Tasks;
  Sources FortranSources;
  // The modules the workers' Fortran front ends have read, for all of them.
  std::shared_ptr<SharedModuleTables> ModuleTables;
  std::shared_ptr<SharedProcedureDefinitions> ProcedureDefinitions;
  bool WithChecks = false;
  std::vector<std::unique_ptr<Worker>> States;
  std::vector<Worker *> Started;

  std::mutex Lock;
  // A condition for each worker and one for the visit, so that garbage
  // wakes the worker that frees it and a task finished wakes the visit only
  // when it waits for that task: waking every thread each time costs more
  // than a cached unit's whole preparation.
  std::condition_variable TaskReady; // the visit waits for its task
  /// Wakes the sleeping workers (the window moved, or the visit ends).
  void wakeAll();
  size_t Awaited = SIZE_MAX;           // the task the visit waits for
  unsigned Sleeping = 0;             // workers waiting to be woken
  // How much of the window must be free before sleeping workers wake.
  size_t refill() const { return Window / 2; }
  // How many invocations' models wait before a sleeping worker frees them.
  static constexpr size_t GarbageBatch = 8;
  size_t Next = 0;     // the first task no worker has started
  size_t Consumed = 0; // the tasks before it were taken or dropped
  size_t Window = 0;   // how far the workers may run ahead of the visit
  bool Stopping = false;
  // The tasks started ahead of their turn, the largest first (see
  // LargeInputs.h), and the next of them; at most LargeLimit run at once,
  // so that a worker is left for the tasks the visit waits for.
  std::vector<size_t> LargeFirst;
  size_t NextLarge = 0;
  unsigned LargeRunning = 0;
  unsigned LargeLimit = 0;
  std::vector<char> TaskStarted; // by task
  /// Marks task Index started, and moves Next past the started tasks.
  void markStarted(size_t Index);
  /// Whether a large task may start now.
  bool largeReady() const { return NextLarge < LargeFirst.size() && LargeRunning < LargeLimit; }
  std::vector<std::shared_ptr<PreparedInput>> Done;
  /// By worker: what each frees.
  std::vector<std::vector<std::shared_ptr<void>>> Garbage;
  std::vector<std::exception_ptr> Failures;
};

} // namespace zq

#endif
