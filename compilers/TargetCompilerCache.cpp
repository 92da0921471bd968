/*
 * Finds the executable behind a compiler name, identifies it by running it for its version banner,
 * and remembers the result by resolved path. A lookup resolves the name first, then answers from
 * the map or falls back to detection, which checks the file, guesses the kind from the name, runs
 * the program and parses its output. Detection stores the accepted record; the lookup then adds
 * the path entry that points to it.
 */
#include "compilers/TargetCompilerCache.h"

#include "compilers/VersionBanner.h"
#include "support/DisplayNames.h"
#include "support/Environment.h"
#include "support/PathCompare.h"
#include "support/Subprocess.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Program.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

TargetCompilerCache::TargetCompilerCache() {
  std::optional<std::string> Text = getEnv("TALVO_BANNER_TIMEOUT", "");
  unsigned Seconds;
  // getAsInteger returns true on failure, so the tests run in this order to read Seconds only
  // after a successful parse. "90" sets 90 seconds; "0", "1.5" or text leaves the default of 1.
  if (Text && !llvm::StringRef(*Text).getAsInteger(10, Seconds) && Seconds > 0)
    bannerTimeLimit = Seconds;
}


namespace {

TargetCompilerLookup problem(TargetCompilerStatus Status, StringRef Shown,
                             SourceLanguage Language) {
  TargetCompilerLookup Lookup;
  Lookup.hasProblem = true;
  Lookup.status = Status;
  Lookup.path = Shown.str();
  Lookup.language = Language;
  return Lookup;
}

TargetCompilerLookup identified(TargetCompilerInfo *Info,
                                SourceLanguage Language) {
  TargetCompilerLookup Lookup;
  Lookup.hasProblem = false;
  Lookup.info = Info;
  Lookup.status = TargetCompilerStatus::Identified;
  Lookup.language = Language;
  return Lookup;
}

bool hasDirectorySeparator(StringRef Name) {
  // The platform separator is a backslash on Windows, where a forward slash is valid too, hence
  // both tests.
  return Name.find_first_of(sys::path::get_separator()) != StringRef::npos ||
         Name.contains('/');
}

/// Runs the compiler once for its banner; returns what the banner stream
/// held, or nothing when the run failed and printed nothing.
std::optional<std::string> runForBanner(StringRef Path,
                                        SupportedCompilerKind Kind,
                                        unsigned TimeLimit) {
  Subprocess Run;
  Run.program = Path.str();
  // The string is a named local because Run is given only its c_str(), which must stay valid until
  // the run is over. An empty argument is left out, so the compiler does not receive an empty
  // string as an input name.
  std::string Argument = getVersionBannerArgument(Kind).str();
  if (!Argument.empty())
    Run.arguments.push_back(Argument.c_str());
  Run.timeout = TimeLimit;
  Run.englishOutput = true;

  std::string Out, Err;
  raw_string_ostream OutStream(Out), ErrStream(Err);
  std::error_code EC = Run.runCapturingOutput(OutStream, ErrStream, nullptr);
  std::string &Banner = isVersionBannerOnStdout(Kind) ? Out : Err;
  // An error alone is not fatal: if the banner stream holds text, the parser gets to judge it. A
  // run without error that printed nothing yields an empty string, not nullopt.
  if (EC && Banner.empty())
    return std::nullopt;
  return Banner;
}

} // namespace

std::string resolveCompilerPath(StringRef Name, StringRef BaseDirectory) {
  if (Name.empty())
    return "";
  if (hasDirectorySeparator(Name))
    return makeAbsolutePath(Name, BaseDirectory);
  // A bare name is what the shell would find on PATH, never a file that
  // merely lies in the build directory.
  ErrorOr<std::string> Found = sys::findProgramByName(Name);
  if (!Found)
    return "";
  // A relative PATH entry is relative to where talvo runs, as for a shell.
  return makeAbsolutePath(*Found);
}

TargetCompilerLookup TargetCompilerCache::getCompiler(StringRef Name,
                                                      StringRef BaseDirectory,
                                                      SourceLanguage Language) {
  std::string Path = resolveCompilerPath(Name, BaseDirectory);
  // An empty name is let through: it finds no entry in the map, and detection answers it with
  // NoCompiler instead of NotFound.
  if (Path.empty() && !Name.empty())
    return problem(TargetCompilerStatus::NotFound, Name, Language);

  auto Known = byPath.find(Path);
  if (Known != byPath.end()) {
    TargetCompilerInfo *Info = Known->second;
    // The stored record may have been identified for another language, so this check is repeated.
    // The version check is not, since a refused version is never stored.
    if (isLanguageUnsupported(Info->kind, Language))
      return problem(TargetCompilerStatus::LanguageNotSupported, Info->name,
                     Language);
    return identified(Info, Language);
  }

  TargetCompilerLookup Lookup =
      detectTargetCompiler(*this, Name, Path, Language);
  if (Lookup.status == TargetCompilerStatus::Identified)
    byPath[Path] = Lookup.info;
  return Lookup;
}

TargetCompilerLookup detectTargetCompiler(TargetCompilerCache &Store,
                                          StringRef GivenName, StringRef Path,
                                          SourceLanguage Language) {
  using S = TargetCompilerStatus;
  if (Path.empty())
    return problem(S::NoCompiler, "", Language);

  sys::fs::file_status Status;
  std::error_code EC = sys::fs::status(Path, Status, /*Follow=*/true);
  // These two codes mean that the path is absent, which the next test reports more precisely.
  // Other errors, such as denied access to a parent directory, say nothing about existence.
  if (EC && EC != std::errc::no_such_file_or_directory &&
      EC != std::errc::not_a_directory)
    return problem(S::UnspecifiedProblem, GivenName, Language);
  // On Unix a missing "/opt/cc" gives DoesNotExist, while a missing "./cc" gives NotFound, because
  // the name as given decides and not the resolved path.
  if (!sys::fs::exists(Status))
    return problem(sys::path::is_absolute(GivenName) ? S::DoesNotExist
                                                     : S::NotFound,
                   GivenName, Language);
  if (Status.type() == sys::fs::file_type::type_unknown ||
      Status.type() == sys::fs::file_type::status_error)
    return problem(S::UnspecifiedProblem, GivenName, Language);
  // Comes before the execute test so that a directory gets its own message.
  if (sys::fs::is_directory(Status))
    return problem(S::IsDirectory, Path, Language);
  if (!sys::fs::can_execute(Path))
    return problem(S::NotExecutable, Path, Language);

  // This kind only selects the banner argument and output stream; the kind parsed from the banner
  // is the one recorded. A name that suggests no kind is refused without running the program.
  SupportedCompilerKind Kind =
      detectCompilerKind(sys::path::filename(GivenName));
  if (Kind == SupportedCompilerKind::None)
    return problem(S::NotIdentified, GivenName, Language);

  std::optional<std::string> Banner = runForBanner(Path, Kind, Store.bannerTimeLimit);
  if (!Banner)
    return problem(S::CannotExecute, GivenName, Language);
  std::optional<BannerVersion> Version = parseVersionBanner(Kind, *Banner);
  if (!Version)
    return problem(S::NotSupported, GivenName, Language);

  TargetCompilerInfo Info;
  Info.kind = Version->kind;
  Info.version = Version->version;
  Info.displayName = formatv("{0}-{1}", getSupportedCompilerKindName(static_cast<int32_t>(Info.kind)),
                             Info.version.getAsString());
  Info.name = GivenName.str();
  Info.path = Path.str();
  Info.versionLine = std::move(Version->line);

  if (isLanguageUnsupported(Info.kind, Language))
    return problem(S::LanguageNotSupported, Info.name, Language);
  if (!isCompilerVersionAccepted(Info))
    return problem(S::VersionNotTested, Info.name, Language);
  // Stored only after the last check, so the store holds no refused compiler. This function does
  // not consult byPath: calling it directly for a known path runs the program again and adds a
  // second record.
  Store.compilers.push_back(std::move(Info));
  return identified(&Store.compilers.back(), Language);
}

} // namespace talvo
