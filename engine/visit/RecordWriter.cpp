// The database writes of a visit, on a thread of their own.
#include "visit/RecordWriter.h"

#include <system_error>
#include <utility>

namespace zq {

// One mutex and one condition variable pass a single batch at a time from the visit's thread to
// the writer's. write() fills Pending and sets Busy; run() stores the batch, publishes Outcome or
// Thrown and clears Busy, which wait(), the next write() and the destructor sleep on. The first
// record that fails ends its batch.
std::unique_ptr<RecordWriter> RecordWriter::start(InvocationCache &Cache) {
  std::unique_ptr<RecordWriter> Writer(new RecordWriter(Cache));
  try {
    Writer->Thread = std::thread([W = Writer.get()] { W->run(); });
  } catch (const std::system_error &) {
    return nullptr;
  }
  return Writer;
}

RecordWriter::~RecordWriter() {
  {
    std::unique_lock<std::mutex> Guard(Lock);
    Changed.wait(Guard, [&] { return !Busy; });
    Stopping = true;
  }
  Changed.notify_all();
  Thread.join();
}

void RecordWriter::write(std::vector<Entry> Records) {
  {
    std::unique_lock<std::mutex> Guard(Lock);
    Changed.wait(Guard, [&] { return !Busy; });
    Pending = std::move(Records);
    Busy = true;
    Outcome.reset();
  }
  Changed.notify_all();
}

std::optional<std::string> RecordWriter::wait() {
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait(Guard, [&] { return !Busy; });
  std::optional<std::string> Out = std::move(Outcome);
  Outcome.reset();
  // Emptying Thrown before the rethrow lets an exception reach one wait() only.
  if (std::exception_ptr Failure = std::exchange(Thrown, nullptr))
    std::rethrow_exception(Failure);
  return Out;
}

void RecordWriter::run() {
  std::unique_lock<std::mutex> Guard(Lock);
  for (;;) {
    Changed.wait(Guard, [&] { return Busy || Stopping; });
    if (!Busy)
      return; // stopping, nothing under way
    std::vector<Entry> Records = std::move(Pending);
    // Storing runs unlocked; Busy stays set, so no caller touches Pending meanwhile.
    Guard.unlock();
    std::optional<std::string> Failure;
    std::exception_ptr Exception;
    try {
      for (const auto &[Record, Status] : Records)
        if ((Failure = Cache.record(Record, Status)))
          break;
    } catch (...) {
      Exception = std::current_exception();
    }
    // Freed before Busy clears, so the records are gone once a waiter wakes.
    Records.clear();
    Guard.lock();
    Outcome = std::move(Failure);
    Thrown = Exception;
    Busy = false;
    Changed.notify_all();
  }
}

} // namespace zq
