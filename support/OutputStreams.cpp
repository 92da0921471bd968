/*
 * Wraps the caller's targets in coloured streams and settles at construction, from the format,
 * which of them write and which take colours. A format that is not human-readable silences the log
 * and keeps colour codes out of the reports, while errors still reach their target.
 */
#include "support/OutputStreams.h"

#include "support/ArgumentFlag.h"

#include <memory>

using namespace llvm;

namespace talvo {

namespace {

constexpr uint32_t IndentWidth = 2;

raw_ostream &logTarget(raw_ostream &Target, OutputFormat Format) {
  return isHumanReadableFormat(Format) ? Target : nulls();
}

} // namespace

// ProgramName is kept as a StringRef, so its characters must outlive the bundle.
OutputStreams::OutputStreams(raw_ostream &LogTarget, raw_ostream &ErrorTarget,
                             StringRef ProgramName, OutputFormat Format,
                             uint32_t Flags, raw_ostream &OutputTarget,
                             ColorMode Colors)
    : programName(ProgramName),
      log(logTarget(LogTarget, Format), Colors, IndentWidth),
      output(OutputTarget,
             isHumanReadableFormat(Format) ? Colors : ColorMode::Never,
             IndentWidth),
      error(ErrorTarget, Colors, IndentWidth),
      nullStream(nulls(), Colors, IndentWidth), format(Format), flags(Flags),
      colorMode(Colors) {}

OutputStreams::~OutputStreams() {
  nullStream.flush();
  error.flush();
  output.flush();
  log.flush();
}

bool OutputStreams::isWarningEnabled() const {
  return flags & static_cast<uint32_t>(ArgumentFlag::Warnings);
}

// Does not consult isWarningEnabled; that test is the caller's, who also finishes the line on the
// returned stream.
raw_ostream &OutputStreams::beginWarning() {
  if (!firstWarningDone) {
    firstWarningDone = true;
    error << '\n';
  }
  error << programName << ": ";
  printDiagnosticLabel(error, "warning", raw_ostream::MAGENTA);
  return error;
}

raw_ostream &beginErrorLine(raw_ostream &OS, StringRef ProgramName) {
  OS << ProgramName << ": ";
  printDiagnosticLabel(OS, "error", raw_ostream::RED);
  return OS;
}

void printDiagnosticLabel(raw_ostream &OS, StringRef Label,
                          raw_ostream::Colors Color) {
  if (!OS.has_colors()) {
    OS << Label << ": ";
    return;
  }
  // The reset comes before the blank, so only the label and its colon are coloured.
  OS.changeColor(Color, /*Bold=*/true) << Label << ':';
  OS.resetColor();
  OS << ' ';
}

// All callers share this one object, so a flag set through it stays set for the others.
OutputStreams &getSilentOutputStreams() {
  static OutputStreams Silent(nulls(), nulls(), "", OutputFormat::Text, 0,
                              nulls(), ColorMode::Never);
  return Silent;
}

} // namespace talvo
