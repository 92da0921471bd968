// Message-template adapter that writes a duration as talvo prints it.
#ifndef TALVO_FORMAT_DURATIONFORMATADAPTER_H
#define TALVO_FORMAT_DURATIONFORMATADAPTER_H

#include "support/Duration.h"

#include "llvm/Support/FormatAdapters.h"

#include <chrono>

namespace talvo::format {

using Duration = std::chrono::nanoseconds;

/// formatv("in {0}", DurationFormatAdapter(D, Testable)) writes D with
/// printDuration; the test-friendly form is "0 ms".
class DurationFormatAdapter : public llvm::FormatAdapter<const Duration &> {
public:
  DurationFormatAdapter(const Duration &D, bool Testable)
      : FormatAdapter(D), Testable(Testable) {}

  void format(llvm::raw_ostream &OS, llvm::StringRef Style) override;

private:
  bool Testable;
};

} // namespace talvo::format

namespace talvo {
using format::DurationFormatAdapter;
} // namespace talvo

#endif
