/*
 * Settles at construction whether the indented stream writes colours, by the mode alone or, for
 * Auto, by what the target supports.
 */
#include "support/ColoredStream.h"

using namespace llvm;

namespace talvo {

raw_colored_ostream::raw_colored_ostream(raw_ostream &Target, ColorMode Mode,
                                         uint32_t Width, uint32_t Level)
    : raw_indented_ostream(Target, Width, Level), Mode(Mode) {
  // This layer holds no text back, so each write is passed on at once.
  SetUnbuffered();
  switch (Mode) {
  case ColorMode::Always:
    enable_colors(true);
    break;
  case ColorMode::Never:
    enable_colors(false);
    break;
  case ColorMode::Auto:
    // Asked once; a later change in the target isn't followed.
    enable_colors(Target.has_colors());
    break;
  }
}

raw_colored_ostream::~raw_colored_ostream() = default;

} // namespace talvo
