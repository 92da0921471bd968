/*
 * Reads the analyzer configuration as YAML and returns either the settings or an error that tells
 * a missing file from an unreadable or invalid one. The parser reports problems to collectError,
 * which gathers them in a list, and an empty list afterwards means success.
 */
#include "cli/AnalyzerConfigFile.h"

#include "support/RegularFile.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/YAMLTraits.h"

using namespace llvm;

namespace llvm::yaml {
// Both keys are optional; an absent one leaves the member's default, such as Version 1.
template <> struct MappingTraits<talvo::AnalyzerConfig> {
  static void mapping(IO &IO, talvo::AnalyzerConfig &Config) {
    IO.mapOptional("Version", Config.Version);
    IO.mapOptional("ExtraArgs", Config.ExtraArgs);
  }
};
} // namespace llvm::yaml

namespace talvo {

namespace {

// Context is the Errors list passed to the YAML input. The trailing newline goes because the
// messages are joined with newlines later.
void collectError(const SMDiagnostic &Diagnostic, void *Context) {
  if (Diagnostic.getKind() != SourceMgr::DK_Error)
    return;
  std::string Text;
  raw_string_ostream OS(Text);
  Diagnostic.print(nullptr, OS, /*ShowColors=*/false);
  static_cast<SmallVectorImpl<std::string> *>(Context)->push_back(
      StringRef(Text).rtrim('\n').str());
}

} // namespace

AnalyzerConfigResult readAnalyzerConfigFile(StringRef FileName) {
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(FileName, SettingsFileSizeLimit);
  if (!Buffer) {
    auto [EC, Text] = takeFileError(Buffer.takeError());
    if (EC == std::errc::no_such_file_or_directory)
      return AnalyzerConfigError{AnalyzerConfigError::NotFound, ""};
    return AnalyzerConfigError{AnalyzerConfigError::ReadFailed, Text};
  }

  SmallVector<std::string, 2> Errors;
  AnalyzerConfig Config;
  yaml::Input Input((*Buffer)->getMemBufferRef(), nullptr, collectError,
                    &Errors);
  // Without this, a key that mapping does not name would make the file invalid.
  Input.setAllowUnknownKeys(true);
  Input >> Config;
  if (!Errors.empty())
    return AnalyzerConfigError{AnalyzerConfigError::Invalid,
                               join(Errors, "\n")};
  return Config;
}

} // namespace talvo
