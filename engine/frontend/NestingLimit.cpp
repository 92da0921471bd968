#include "frontend/NestingLimit.h"

#include <algorithm>
#include <cstdint>
#include <pthread.h>

namespace zq {

namespace {

/// The lowest address a walk on this thread may reach before it stops.
uintptr_t stackFloor() {
  thread_local uintptr_t Floor = [] {
    pthread_attr_t Attributes;
    if (pthread_getattr_np(pthread_self(), &Attributes) != 0)
      return uintptr_t(0);
    void *Low = nullptr;
    size_t Size = 0;
    int Status = pthread_attr_getstack(&Attributes, &Low, &Size);
    pthread_attr_destroy(&Attributes);
    if (Status != 0 || !Low)
      return uintptr_t(0);
    size_t Reserve = std::max<size_t>(Size / 8, size_t(256) << 10);
    return reinterpret_cast<uintptr_t>(Low) + std::min(Reserve, Size);
  }();
  return Floor;
}

} // namespace

NestingTooDeep::NestingTooDeep()
    : std::runtime_error("the source is nested too deeply to be analysed") {}

void checkStackReserve() {
  // The stack grows down: the frame of this call is the deepest point.
  auto Here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (Here < stackFloor())
    throw NestingTooDeep();
}

std::string nestingTooDeepMessage() {
  return "the source is nested too deeply to be analysed (more than " +
         std::to_string(MaxNestingDepth) + " levels)";
}

} // namespace zq
