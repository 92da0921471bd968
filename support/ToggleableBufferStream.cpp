/*
 * Holds text in a string or forwards it to the target, as the buffering flag decides at each
 * write.
 */
#include "support/ToggleableBufferStream.h"

using namespace llvm;

namespace talvo {

raw_toggleable_buffer_ostream::raw_toggleable_buffer_ostream(
    raw_ostream &Target)
    : raw_string_ostream(Buffer), Target(Target) {
  // The target's colour setting is copied once here, whereas has_colors asks the target each time.
  enable_colors(Target.has_colors());
}

raw_toggleable_buffer_ostream::~raw_toggleable_buffer_ostream() = default;

bool raw_toggleable_buffer_ostream::is_displayed() const {
  return !Buffering && Target.is_displayed();
}

bool raw_toggleable_buffer_ostream::has_colors() const {
  return Target.has_colors();
}

void raw_toggleable_buffer_ostream::flushBuffer() {
  if (Buffer.empty())
    return;
  // Goes to the target directly, not through write_impl, so it also works while buffering stays
  // on.
  Target.write(Buffer.data(), Buffer.size());
  Buffer.clear();
}

void raw_toggleable_buffer_ostream::stopBuffering() {
  flushBuffer();
  Buffering = false;
}

void raw_toggleable_buffer_ostream::reserveExtraSpace(uint64_t ExtraSize) {
  if (Buffering)
    Buffer.reserve(Buffer.size() + ExtraSize);
}

void raw_toggleable_buffer_ostream::write_impl(const char *Ptr, size_t Size) {
  if (Buffering)
    Buffer.append(Ptr, Size);
  else
    Target.write(Ptr, Size);
}

} // namespace talvo
