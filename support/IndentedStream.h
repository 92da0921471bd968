// An output stream that indents every non-empty line by a nesting level.
#ifndef TALVO_SUPPORT_INDENTEDSTREAM_H
#define TALVO_SUPPORT_INDENTEDSTREAM_H

#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {

/// Writes through to Target, putting Width * Level blanks in front of every
/// non-empty line. Writers raise Level around nested blocks. Unbuffered.
class raw_indented_ostream : public llvm::raw_ostream {
public:
  raw_indented_ostream(llvm::raw_ostream &Target, uint32_t Width,
                       uint32_t Level = 0);
  ~raw_indented_ostream() override;

  bool has_colors() const override;
  /// Passed on to the target.
  void reserveExtraSpace(uint64_t ExtraSize) override;

  uint32_t level = 0;

private:
  void write_impl(const char *Ptr, size_t Size) override;
  uint64_t current_pos() const override;
  void writeLinePiece(llvm::StringRef Piece);

  llvm::raw_ostream &Target;
  uint32_t Width;
  bool AtLineStart = true;
};

} // namespace talvo

#endif
