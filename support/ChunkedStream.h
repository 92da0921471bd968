// A buffer in front of an unbuffered stream, for writers that emit their
// text a few bytes at a time (a JSON document, character by character).
#ifndef TALVO_SUPPORT_CHUNKEDSTREAM_H
#define TALVO_SUPPORT_CHUNKEDSTREAM_H

#include "llvm/Support/raw_ostream.h"

namespace talvo {

/// Collects what is written and hands it to Target in chunks of ChunkSize
/// bytes, and the rest when flushed or destroyed. Nothing else may write to
/// Target meanwhile, or the two texts interleave out of order.
class raw_chunked_ostream : public llvm::raw_ostream {
public:
  explicit raw_chunked_ostream(llvm::raw_ostream &Target, size_t ChunkSize = 1 << 16);
  ~raw_chunked_ostream() override;

private:
  void write_impl(const char *Ptr, size_t Size) override;
  uint64_t current_pos() const override { return Written; }

  llvm::raw_ostream &Target;
  uint64_t Written = 0;
};

} // namespace talvo

#endif
