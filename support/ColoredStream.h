// The console stream that decides once whether to write colours.
#ifndef TALVO_SUPPORT_COLOREDSTREAM_H
#define TALVO_SUPPORT_COLOREDSTREAM_H

#include "support/IndentedStream.h"

namespace talvo {

/// The value of --colors.
enum class ColorMode : int32_t { Auto = 0, Always = 1, Never = 2 };

/// An indented stream whose colour state follows a ColorMode: Always writes
/// escape sequences even into files and pipes, Never writes none, Auto
/// follows the target.
class raw_colored_ostream : public raw_indented_ostream {
public:
  raw_colored_ostream(llvm::raw_ostream &Target, ColorMode Mode,
                      uint32_t Width = 0, uint32_t Level = 0);
  ~raw_colored_ostream() override;

  ColorMode getMode() const { return Mode; }

private:
  ColorMode Mode;
};

} // namespace talvo

#endif
