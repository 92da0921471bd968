// A stream that passes text through or holds it back in memory.
#ifndef TALVO_SUPPORT_TOGGLEABLEBUFFERSTREAM_H
#define TALVO_SUPPORT_TOGGLEABLEBUFFERSTREAM_H

#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

namespace detail {
/// Holds the string before the string stream that writes into it is built.
struct ToggleableBufferStorage {
  std::string Buffer;
};
} // namespace detail

/// While buffering is on, writes are collected; otherwise they go straight
/// to the target. Text still collected at destruction is dropped.
class raw_toggleable_buffer_ostream : private detail::ToggleableBufferStorage,
                                      public llvm::raw_string_ostream {
public:
  explicit raw_toggleable_buffer_ostream(llvm::raw_ostream &Target);
  ~raw_toggleable_buffer_ostream() override;

  bool is_displayed() const override;
  bool has_colors() const override;

  void setBuffering(bool On) { Buffering = On; }
  bool isBuffering() const { return Buffering; }
  /// Writes the collected text to the target in one write and empties it.
  void flushBuffer();
  /// flushBuffer, then pass text straight through.
  void stopBuffering();
  const std::string &getBuffer() const { return Buffer; }
  void clearBuffer() { Buffer.clear(); }
  /// While buffering, makes room for ExtraSize more bytes at once.
  void reserveExtraSpace(uint64_t ExtraSize) override;

private:
  void write_impl(const char *Ptr, size_t Size) override;

  llvm::raw_ostream &Target;
  bool Buffering = false;
};

} // namespace talvo

#endif
