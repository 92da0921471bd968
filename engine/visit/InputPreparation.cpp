// Worker threads that look up and parse the inputs of a visit.
#include "visit/InputPreparation.h"

#include "frontend/fortran/SharedModuleTables.h"
#include "frontend/fortran/SharedProcedureDefinitions.h"
#include "model/SourceLanguage.h"
#include "visit/LargeInputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zq {

unsigned defaultVisitJobs() {
  if (const char *Text = std::getenv("ZQ_JOBS")) {
    char *End = nullptr;
    long N = std::strtol(Text, &End, 10);
    if (End != Text && *End == '\0' && N > 0)
      return static_cast<unsigned>(std::min(N, 256L));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

struct InputPreparation::Worker {
  InputPreparation *Owner = nullptr;
  unsigned Index = 0;
  std::condition_variable WorkAllowed; // waits for the window to move
  pthread_t Thread{};
  std::unique_ptr<db::AnalysisDatabase> Reader;
  std::unique_ptr<Frontend> C;
  std::unique_ptr<Frontend> Fortran;
};

InputPreparation::InputPreparation(std::vector<InputTask> TaskList, unsigned Jobs,
                                   const db::AnalysisDatabase *Db, Sources FortranSources,
                                   bool WithChecks)
    : Tasks(std::move(TaskList)), FortranSources(std::move(FortranSources)),
      ModuleTables(std::make_shared<SharedModuleTables>()),
      ProcedureDefinitions(std::make_shared<SharedProcedureDefinitions>()),
      WithChecks(WithChecks),
      // Replayed inputs take the visit less time than the workers take to
      // wake once the window is half free: half a window of eight tasks a
      // worker covers that, where four left the visit waiting for the
      // workers several times a visit.
      Window(std::max<size_t>(16, 8 * size_t(Jobs))), TaskStarted(Tasks.size()),
      Done(Tasks.size()), Failures(Tasks.size()) {
  unsigned Count = static_cast<unsigned>(std::min<size_t>(Jobs, Tasks.size()));
  // A Fortran source's preparation takes time in proportion to its size;
  // a C source's is mostly that of the headers it includes.
  std::vector<uint64_t> Sizes(Tasks.size());
  for (size_t I = 0; I < Tasks.size(); ++I) {
    const InputTask &T = Tasks[I];
    if (T.Inv->InputLanguages[T.Input] != LangFortran)
      continue;
    std::error_code EC;
    uint64_t Size = std::filesystem::file_size(T.Inv->inputPath(T.Input), EC);
    Sizes[I] = EC ? 0 : Size;
  }
  LargeFirst = largeInputsFirst(Sizes, Count);
  LargeLimit = Count > 1 ? Count - 1 : 0;
  // libclang parses every unit on a thread of its own, for its stack: with
  // workers that is a thread start and a stack mapped and unmapped per
  // unit, and every unmapping interrupts every core the workers run on.
  // The workers' stacks are large enough for deeply nested sources, so the
  // parse runs on them. Set here, on the calling thread, before any worker
  // starts.
  if (Count > 1)
    ::setenv("LIBCLANG_NOTHREADS", "1", /*overwrite=*/0);
  for (unsigned I = 0; I < Count; ++I) {
    auto W = std::make_unique<Worker>();
    if (Db && !(W->Reader = Db->openReader()))
      return; // not running: the visit prepares its inputs itself
    States.push_back(std::move(W));
  }
  // Parsing deeply nested code needs a deep stack, whatever the process's
  // default for threads is.
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  pthread_attr_setstacksize(&Attributes, WorkerStackSize);
  Garbage.resize(States.size());
  for (auto &W : States) {
    W->Owner = this;
    W->Index = static_cast<unsigned>(&W - States.data());
    if (pthread_create(&W->Thread, &Attributes, &InputPreparation::start, W.get()) != 0)
      break;
    Started.push_back(W.get());
  }
  pthread_attr_destroy(&Attributes);
}

void *InputPreparation::start(void *State) {
  auto *W = static_cast<Worker *>(State);
  W->Owner->work(*W);
  // The worker's connection and front ends go with it, on its own thread:
  // closing a connection frees its page cache, which the visit would
  // otherwise wait for, connection after connection, once it has ended.
  W->Reader.reset();
  W->C.reset();
  W->Fortran.reset();
  return nullptr;
}

InputPreparation::~InputPreparation() {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Stopping = true;
    wakeAll();
  }
  for (Worker *W : Started)
    pthread_join(W->Thread, nullptr);
}

void InputPreparation::wakeAll() {
  for (Worker *W : Started)
    W->WorkAllowed.notify_one();
}

void InputPreparation::markStarted(size_t Index) {
  TaskStarted[Index] = 1;
  while (Next < Tasks.size() && TaskStarted[Next])
    ++Next;
}

void InputPreparation::work(Worker &W) {
  for (;;) {
    size_t Index = 0;
    bool Starts = false, Large = false;
    std::vector<std::shared_ptr<void>> Freed;
    {
      std::unique_lock<std::mutex> Guard(Lock);
      std::vector<std::shared_ptr<void>> &Mine = Garbage[W.Index];
      auto InOrder = [&] { return Next < Tasks.size() && Next < Consumed + Window; };
      auto CanStart = [&] { return largeReady() || InOrder(); };
      // A worker with nothing to do sleeps until half the window is free
      // (or it has garbage to free): the visit then wakes the workers once
      // for many tasks instead of once for each.
      if (!Stopping && !CanStart() && Next < Tasks.size() && Mine.size() < GarbageBatch) {
        ++Sleeping;
        W.WorkAllowed.wait(Guard, [&] {
          return Stopping || Next >= Tasks.size() || Next + refill() <= Consumed + Window ||
                 Mine.size() >= GarbageBatch || largeReady();
        });
        --Sleeping;
      }
      if (Stopping)
        return;
      Freed.swap(Mine);
      // A large task the visit has gone past is not started.
      while (largeReady() && (TaskStarted[LargeFirst[NextLarge]] ||
                              LargeFirst[NextLarge] + 1 < Consumed))
        ++NextLarge;
      if (largeReady()) {
        Index = LargeFirst[NextLarge++];
        Starts = Large = true;
        ++LargeRunning;
        markStarted(Index);
      } else if (InOrder()) {
        Index = Next;
        Starts = true;
        markStarted(Index);
      } else if (Next >= Tasks.size() && Freed.empty()) {
        return;
      }
    }
    Freed.clear(); // outside the lock
    if (!Starts)
      continue;
    // Allocated here, and freed here once the visit hands it back.
    std::shared_ptr<PreparedInput> Result;
    std::exception_ptr Failure;
    try {
      Result = std::make_shared<PreparedInput>(prepare(W, Tasks[Index]));
    } catch (...) {
      Failure = std::current_exception();
    }
    bool Awaited;
    {
      std::lock_guard<std::mutex> Guard(Lock);
      if (Large)
        --LargeRunning;
      // Consumed - 1 is the task the visit waits for; the ones before it
      // were taken or skipped.
      if (Index + 1 >= Consumed) {
        Done[Index] = std::move(Result);
        Failures[Index] = Failure;
        if (!Failure && !Done[Index])
          Done[Index] = std::make_shared<PreparedInput>();
      }
      Awaited = Index == this->Awaited;
    }
    if (Awaited)
      TaskReady.notify_one();
  }
}

PreparedInput InputPreparation::prepare(Worker &W, const InputTask &T) {
  PreparationClock Clock;
  PreparedInput Out;
  Out.PreparedBy = W.Index;
  InvocationCache::Lookup Found;
  if (W.Reader)
    Found = InvocationCache::lookupIn(*W.Reader, *T.Inv, T.Input, T.Context);
  Out.Status = Found.Status;
  if (Found.Unit) {
    Out.Replayed = true;
    Out.Unit = std::move(*Found.Unit);
  } else {
    std::unique_ptr<Frontend> &F =
        T.Inv->InputLanguages[T.Input] == LangFortran ? W.Fortran : W.C;
    if (!F) {
      if (&F == &W.Fortran) {
        F = makeFortranFrontend();
        F->shareModuleTables(ModuleTables);
        F->shareProcedureDefinitions(ProcedureDefinitions);
        F->setModuleSources(FortranSources.Modules);
        F->setProcedureSources(FortranSources.Procedures);
      } else {
        F = makeClangFrontend();
      }
    }
    Out.Unit = F->parse(*T.Inv, T.Input);
  }
  // A unit with errors sends no events of its own. A replayed one has its
  // findings stored with it.
  if (!Out.Unit.hasErrors()) {
    if (Out.Replayed)
      Out.Findings = InvocationCache::storedFindings(Found, WithChecks);
    if (!Out.Findings)
      Out.Findings = findUnit(Out.Unit, *T.Inv, WithChecks);
    prepareCheckHandles(*Out.Findings);
  }
  if (W.Reader)
    Out.Record = InvocationCache::recordFor(*T.Inv, T.Input, Found, Out.Unit, T.Context,
                                            Out.Findings ? &*Out.Findings : nullptr);
  Out.Nanoseconds = Clock.elapsed();
  return Out;
}

void InputPreparation::discard(std::shared_ptr<void> Dropped, unsigned PreparedBy) {
  if (Garbage.empty())
    return; // freed here
  // What the visit prepared itself goes to any worker.
  unsigned Index = PreparedBy < Garbage.size() ? PreparedBy : 0;
  std::lock_guard<std::mutex> Guard(Lock);
  // Workers that have ended leave it to the destructor.
  Garbage[Index].push_back(std::move(Dropped));
  if (Sleeping && Garbage[Index].size() == GarbageBatch && Index < Started.size())
    Started[Index]->WorkAllowed.notify_one();
}

std::shared_ptr<PreparedInput> InputPreparation::take(size_t Index) {
  std::unique_lock<std::mutex> Guard(Lock);
  // Drop what the visit skipped; the workers may run further ahead.
  for (size_t I = Consumed; I < Index && I < Done.size(); ++I) {
    Done[I].reset();
    Failures[I] = nullptr;
  }
  Consumed = std::max(Consumed, Index + 1);
  if (Sleeping && Next + refill() <= Consumed + Window)
    wakeAll();
  Awaited = Index;
  TaskReady.wait(Guard, [&] { return Done[Index] || Failures[Index]; });
  Awaited = SIZE_MAX;
  if (std::exception_ptr Failure = Failures[Index]) {
    Failures[Index] = nullptr;
    std::rethrow_exception(Failure);
  }
  return std::move(Done[Index]);
}

} // namespace zq
