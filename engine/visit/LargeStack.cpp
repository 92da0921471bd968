/*
 * Hands the work to a pthread through a Job in the caller's frame, which also brings back whatever
 * the work threw.
 */
#include "visit/LargeStack.h"

#include <exception>
#include <pthread.h>

namespace zq {

namespace {

struct Job {
  const std::function<void()> &Work;
  std::exception_ptr Failure;
};

void *runJob(void *Opaque) {
  Job &J = *static_cast<Job *>(Opaque);
  try {
    J.Work();
  } catch (...) {
    // An exception that left a thread's start function would terminate the process.
    J.Failure = std::current_exception();
  }
  return nullptr;
}

} // namespace

void runWithLargeStack(const std::function<void()> &Work, size_t StackSize) {
  pthread_attr_t Attributes;
  if (pthread_attr_init(&Attributes) != 0) {
    Work();
    return;
  }
  pthread_t Thread;
  Job J{Work, nullptr};
  bool Started = pthread_attr_setstacksize(&Attributes, StackSize) == 0 &&
                 pthread_create(&Thread, &Attributes, runJob, &J) == 0;
  pthread_attr_destroy(&Attributes);
  if (!Started) {
    Work();
    return;
  }
  // The thread reaches J and Work by reference, so this frame must outlive it.
  pthread_join(Thread, nullptr);
  // What the work threw goes on from here, as if it had run here.
  if (J.Failure)
    std::rethrow_exception(J.Failure);
}

} // namespace zq
