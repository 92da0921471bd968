//===- FormatFuzzer.cpp - Format arbitrary bytes under arbitrary styles -===//
//
// libFuzzer target of the formatter: the first input byte picks a style
// (preset, form, column limit, casing and layout switches), the rest is the
// source text. Every input must format without a crash, hang or sanitizer
// report, the result must format again, and a text with syntax errors is
// left as it is. With TALVO_FUZZ_FIXED_POINT set in the environment, the
// result must also parse and format again to itself: the regression seeds
// run that way, and so can a long fuzzing session by hand.
//
//===----------------------------------------------------------------------===//

#include "format/run/FormatCommandOptions.h"
#include "format/run/FormatMessageStreams.h"
#include "format/command/SourceFormatting.h"
#include "format/style/StyleConfig.h"

#include "llvm/Support/raw_ostream.h"

#include <cstdlib>

using namespace talvo::format;

namespace {

StyleConfig styleFor(uint8_t Choice) {
  bool Fixed = Choice & 1;
  StyleConfig Style(Choice & 2 ? StylePreset::Preserve : StylePreset::Talvo,
                    Fixed ? StyleLanguage::FortranFixedForm
                          : StyleLanguage::FortranFreeForm);
  static const uint32_t Limits[] = {0, 30, 72, 132};
  Style.ColumnLimit = Limits[(Choice >> 2) & 3];
  Style.ColumnLimitSet = true;
  if (Choice & 16)
    Style.Casing.Identifiers = CasingStyle::Uppercase;
  if (Choice & 32)
    Style.IgnoredPreprocessorDirectives = {"DEBUG"};
  if (Choice & 64)
    Style.AlignAmpersandToColumnLimit = true;
  if (Choice & 128)
    Style.ModernizeComments = true;
  if (!Style.checkColumnLimit()) {
    Style.ColumnLimit = 0;
    Style.checkColumnLimit();
  }
  return Style;
}

struct Formatted {
  std::string text;
  bool syntaxErrors = false;
  bool written = false;
};

Formatted formatOnce(llvm::StringRef Text, const StyleConfig &Style,
                     FormatMessageStreams &Streams) {
  FormatCommandOptions Options;
  Formatted Result;
  std::optional<Editor> TheEditor = formatSource(
      "fuzz", llvm::MemoryBufferRef(Text, "fuzz"), Style, Streams, Options);
  if (!TheEditor)
    return Result;
  Result.syntaxErrors = !TheEditor->getAnalysis().syntaxErrors.empty();
  llvm::DenseSet<IssueHandle> Fixed;
  std::optional<std::string> Out =
      renderFormattedSource(*TheEditor, "fuzz", Text, Streams, Fixed);
  if (Out) {
    Result.text = std::move(*Out);
    Result.written = true;
  }
  return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  StyleConfig Style = styleFor(Data[0]);
  // The grammar reads a terminated buffer.
  std::string Text(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  FormatMessageStreams Streams("fuzz", talvo::ColorMode::Never, llvm::nulls(),
                               llvm::nulls());
  Formatted Once = formatOnce(Text, Style, Streams);
  if (!Once.written)
    return 0;
  if (Once.syntaxErrors) {
    if (Once.text != Text)
      abort();
    return 0;
  }
  static const bool FixedPoint = std::getenv("TALVO_FUZZ_FIXED_POINT");
  Formatted Twice = formatOnce(Once.text, Style, Streams);
  // The result must parse, and formatting it again must change nothing.
  if (FixedPoint &&
      (!Twice.written || Twice.syntaxErrors || Twice.text != Once.text))
    abort();
  return 0;
}
