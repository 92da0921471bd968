// Writes the records of a visit's invocations to the database on a thread
// of its own: the records of an invocation are prepared ahead by the
// workers, so they are written while the visit sends that invocation's
// events, and the visit waits for the outcome only where it reports it.
//
// The writer is the only user of the visit's database connection while it
// runs; one invocation's records are written at a time, in the visit's
// order.
#ifndef ZQ_VISIT_RECORDWRITER_H
#define ZQ_VISIT_RECORDWRITER_H

#include "visit/InvocationCache.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace zq {

class RecordWriter {
public:
  /// One record to store, with the cache status it is stored with.
  using Entry = std::pair<InvocationCache::Record, int>;

  /// Starts the writer thread over Cache. Null when no thread can start.
  static std::unique_ptr<RecordWriter> start(InvocationCache &Cache);
  /// Waits for the records under way, then stops the thread.
  ~RecordWriter();
  RecordWriter(const RecordWriter &) = delete;
  RecordWriter &operator=(const RecordWriter &) = delete;

  /// Starts writing the records of one invocation, in order, after the
  /// ones before them were waited for.
  void write(std::vector<Entry> Records);
  /// Waits for the records last started; the first failure's text, if
  /// any (nothing when none were started since the last wait). What the
  /// writing threw is thrown here.
  std::optional<std::string> wait();

private:
  explicit RecordWriter(InvocationCache &Cache) : Cache(Cache) {}
  void run();

  InvocationCache &Cache;
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<Entry> Pending;
  bool Busy = false; // Pending is there, or being written
  bool Stopping = false;
  std::optional<std::string> Outcome;
  std::exception_ptr Thrown;
  std::thread Thread;
};

} // namespace zq

#endif
