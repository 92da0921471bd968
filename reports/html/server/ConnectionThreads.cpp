/*
 * Runs each connection on its own thread and bounds how many run at once. The mutex guards the
 * list of threads and the count "active", which equals the number of entries not yet done; a
 * thread marks its entry done, lowers the count and signals "changed". enqueue waits there for a
 * free place, shutdown for the count to reach zero. Finished threads are joined later, by the next
 * enqueue or by shutdown.
 */
#include "reports/html/server/ConnectionThreads.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

namespace talvo {

namespace {

/// Shuts down every connected socket of this process on local port \p Port,
/// so that a thread waiting on one of them returns at once. The listening
/// socket is left alone.
void shutDownConnections(int Port) {
  DIR *Fds = opendir("/proc/self/fd");
  if (!Fds)
    return;
  std::vector<int> Sockets;
  while (dirent *Entry = readdir(Fds)) {
    char *End = nullptr;
    long FD = strtol(Entry->d_name, &End, 10);
    // Skips "." and "..", which are not numbers, and the descriptor that reads this directory.
    if (End == Entry->d_name || *End || FD == dirfd(Fds))
      continue;
    struct stat Status;
    if (fstat(static_cast<int>(FD), &Status) == 0 && S_ISSOCK(Status.st_mode))
      Sockets.push_back(static_cast<int>(FD));
  }
  closedir(Fds);
  // The sockets are shut down but not closed: the thread serving a connection still uses the
  // descriptor and closes it itself.
  for (int FD : Sockets) {
    int Listening = 0;
    socklen_t Length = sizeof(Listening);
    if (getsockopt(FD, SOL_SOCKET, SO_ACCEPTCONN, &Listening, &Length) != 0 ||
        Listening)
      continue;
    sockaddr_in Local{};
    Length = sizeof(Local);
    if (getsockname(FD, reinterpret_cast<sockaddr *>(&Local), &Length) == 0 &&
        Local.sin_family == AF_INET && ntohs(Local.sin_port) == Port)
      ::shutdown(FD, SHUT_RDWR);
  }
}

} // namespace

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::joinFinished(std::unique_lock<std::mutex> &Lock) {
  for (auto It = running.begin(); It != running.end();) {
    if (!It->done) {
      ++It;
      continue;
    }
    std::thread Finished = std::move(It->thread);
    It = running.erase(It);
    // The lock is released during the join so that other connections can mark themselves done
    // meanwhile.
    Lock.unlock();
    Finished.join();
    Lock.lock();
  }
}

void ConnectionThreads::enqueue(std::function<void()> Connection) {
  std::unique_lock<std::mutex> Lock(mutex);
  changed.wait(Lock, [&] { return active < limit; });
  joinFinished(Lock);
  ++active;
  running.emplace_back();
  // A list keeps this reference valid while other entries are added or erased, which the thread
  // relies on when it sets done.
  Running &Slot = running.back();
  Slot.thread = std::thread([this, &Slot, Connection = std::move(Connection)] {
    Connection();
    std::lock_guard<std::mutex> Done(mutex);
    Slot.done = true;
    --active;
    changed.notify_all();
  });
}

void ConnectionThreads::shutdown() {
  std::unique_lock<std::mutex> Lock(mutex);
  if (active)
    shutDownConnections(port);
  changed.wait(Lock, [&] { return active == 0; });
  joinFinished(Lock);
}

} // namespace talvo
