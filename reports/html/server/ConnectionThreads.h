// The report server's connections, each on a thread of its own. A pool of a
// few workers would be held by as many slow or idle clients, and everyone
// else would wait; here a client that sends its request slowly only holds
// its own thread, up to a bound on the connections served at once.
#ifndef TALVO_REPORTS_HTML_SERVER_CONNECTIONTHREADS_H
#define TALVO_REPORTS_HTML_SERVER_CONNECTIONTHREADS_H

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace talvo {

class ConnectionThreads final : public httplib::TaskQueue {
public:
  /// At most \p Limit connections served at once; the others wait for one
  /// to end. \p Port is the server's: at shutdown the connections still open
  /// to it are shut down, so that no client keeps the server running.
  ConnectionThreads(size_t Limit, int Port) : limit(Limit), port(Port) {}
  ~ConnectionThreads() override;

  void enqueue(std::function<void()> Connection) override;
  void shutdown() override;

private:
  struct Running {
    std::thread thread;
    bool done = false;
  };

  void joinFinished(std::unique_lock<std::mutex> &Lock);

  size_t limit;
  int port;
  std::mutex mutex;
  std::condition_variable changed;
  std::list<Running> running;
  size_t active = 0;
};

} // namespace talvo

#endif
