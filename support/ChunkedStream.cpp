/*
 * Passes buffered text on to the target stream and counts the bytes handed over.
 */
#include "support/ChunkedStream.h"

using namespace llvm;

namespace talvo {

raw_chunked_ostream::raw_chunked_ostream(raw_ostream &Target, size_t ChunkSize)
    : Target(Target) {
  SetBufferSize(ChunkSize);
}

// Flushed here because the base destructor can no longer reach write_impl.
raw_chunked_ostream::~raw_chunked_ostream() { flush(); }

void raw_chunked_ostream::write_impl(const char *Ptr, size_t Size) {
  Target.write(Ptr, Size);
  // Leaves out bytes still in the buffer; tell() adds those.
  Written += Size;
}

} // namespace talvo
