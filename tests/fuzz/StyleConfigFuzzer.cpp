//===- StyleConfigFuzzer.cpp - Read arbitrary style configurations -------===//
//
// libFuzzer target of the formatter's style reader: the first input byte
// picks the language, the rest is the configuration text. Every input must
// be read or refused with a message, without a crash or sanitizer report; a
// style that was read must read back from its own dump to the same style.
//
//===----------------------------------------------------------------------===//

#include "format/run/FormatMessageStreams.h"
#include "format/style/StyleConfigText.h"

#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace talvo::format;

namespace {

std::string dump(const StyleConfig &Style) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printStyleConfiguration(Style, OS);
  return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  StyleLanguage Language = Data[0] & 1 ? StyleLanguage::FortranFixedForm
                                       : StyleLanguage::FortranFreeForm;
  // The reader sees a terminated buffer, as a file read gives it.
  std::string Text(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  std::string Errors;
  llvm::raw_string_ostream Err(Errors);
  FormatMessageStreams Streams("fuzz", talvo::ColorMode::Never, llvm::nulls(),
                               Err);
  StyleConfig Style(StylePreset::Talvo, Language);
  if (!parseStyleConfiguration(Style, Language, Streams,
                               llvm::MemoryBufferRef(Text, "fuzz"))) {
    if (Errors.empty())
      abort();
    return 0;
  }
  std::string First = dump(Style);
  StyleConfig Again(StylePreset::Talvo, Language);
  if (!parseStyleConfiguration(Again, Language, Streams,
                               llvm::MemoryBufferRef(First, "dump")))
    abort();
  if (dump(Again) != First)
    abort();
  return 0;
}
