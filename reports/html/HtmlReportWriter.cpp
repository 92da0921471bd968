/*
 * Writes the HTML report as a new directory holding report.js and the page's asset files.
 * writeHtmlReport creates the directory, writes the data script first and then each asset through
 * writeReportFile, and reports the first error and gives up. Each path is entered in one
 * CreatedPaths object right after it is created, so an early return removes the partial report
 * through its destructor, and keep() is called once everything is written.
 * writeHtmlReportIfRequested is the entry for runs where the directory is optional.
 */
#include "reports/html/HtmlReportWriter.h"

#include "cli/Tool.h"
#include "reports/ChecksReportWriter.h"
#include "reports/JsonReportWriter.h"
#include "reports/ScreeningReport.h"
#include "reports/html/HtmlReportAssets.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {
namespace {

// The owner needs the execute bit as well as read and write, since without it no file could be
// created inside the directory.
constexpr sys::fs::perms DirectoryPermissions = sys::fs::owner_all;
// Read and write for the owner only.
constexpr unsigned FilePermissions = 0600;

// EC's text follows Message directly, so Message has to end with its own separator, such as ": ".
// Each failing return of writeHtmlReport is preceded by a call to this, which also sets
// errorReported on the streams.
void reportError(OutputStreams &Streams, const Twine &Message,
                 std::error_code EC) {
  beginErrorLine(Streams.error, Streams.programName)
      << Message << EC.message() << "\n";
  Streams.error.flush();
  Streams.errorReported = true;
}

/// Creates a directory "talvo-report-XXXXXX" that did not exist, in the
/// system's temporary directory.
std::error_code createTemporaryReportDirectory(SmallVectorImpl<char> &Path) {
  // A name that is already taken gives file_exists and another random name is tried, up to 128
  // times. Success or any other error ends the loop at once, and if every attempt collides the
  // caller gets the last file_exists.
  std::error_code EC;
  for (int Attempt = 0; Attempt < 128; ++Attempt) {
    sys::fs::createUniquePath("talvo-report-%%%%%%", Path,
                              /*MakeAbsolute=*/true);
    EC = sys::fs::create_directory(Path, /*IgnoreExisting=*/false,
                                   DirectoryPermissions);
    if (EC != std::errc::file_exists)
      return EC;
  }
  return EC;
}

/// What a report being written has created so far: removed again, last
/// first, unless the report is complete, so that a failure (a full disk)
/// leaves nothing behind. Only what this run created is listed.
class CreatedPaths {
public:
  // Reverse order matters because a directory can be removed only when it is empty: for "r",
  // "r/report.js", "r/a", "r/a/x.css" the file x.css goes first and "r" last. Errors of the
  // removal are ignored.
  ~CreatedPaths() {
    for (const std::string &Path : llvm::reverse(Paths))
      sys::fs::remove(Path);
  }
  void add(StringRef Path) { Paths.push_back(Path.str()); }
  void keep() { Paths.clear(); }

private:
  std::vector<std::string> Paths;
};

/// Creates Path (never replacing a file that is there) with the report's
/// file permissions and writes it through Write. The error of opening,
/// writing or closing, if any.
std::error_code writeReportFile(StringRef Path, CreatedPaths &Created,
                                function_ref<void(raw_ostream &)> Write) {
  int FD;
  if (std::error_code EC = sys::fs::openFileForWrite(
          Path, FD, sys::fs::CD_CreateNew, sys::fs::OF_None, FilePermissions))
    return EC;
  // Listed only after the open succeeded: a file that was already there makes CD_CreateNew fail,
  // and it must not be deleted by the cleanup.
  Created.add(Path);
  raw_fd_ostream OS(FD, /*shouldClose=*/true);
  Write(OS);
  // Closing flushes the buffer, so a full disk may show up only here; the error is therefore read
  // after the close.
  OS.close();
  std::error_code EC = OS.error();
  // A raw_fd_ostream destroyed with an error still set ends the program with a fatal error, so the
  // error is cleared once it has been copied to EC.
  OS.clear_error();
  return EC;
}

} // namespace

SmallVector<StringRef, 12> getHtmlReportFileNames() {
  // This name must stay the same as the one writeHtmlReport appends for the data file.
  SmallVector<StringRef, 12> Names{"report.js"};
  for (const HtmlReportAsset &Asset : getHtmlReportAssets())
    Names.push_back(Asset.path);
  return Names;
}

std::optional<std::string>
writeHtmlReport(OutputStreams &Streams, const ProjectStatisticsMap &Statistics,
                const ChecksReport &Checks, const TalvoExecutionStats &Stats,
                Tool &TheTool, std::optional<StringRef> OutputDirectory) {
  SmallString<256> Directory;
  // Lives for the whole function, so every return before keep() removes what was created up to
  // then.
  CreatedPaths Created;
  if (OutputDirectory) {
    Directory = *OutputDirectory;
    // A directory that already exists is an error, so a report is never mixed with older files.
    // One level is created, so the parent has to exist.
    if (std::error_code EC = sys::fs::create_directory(
            Directory, /*IgnoreExisting=*/false, DirectoryPermissions)) {
      reportError(Streams, "Error creating report directory: ", EC);
      return std::nullopt;
    }
  } else if (std::error_code EC = createTemporaryReportDirectory(Directory)) {
    reportError(Streams, "Error creating temporary report directory: ", EC);
    return std::nullopt;
  }
  // Added after the creation succeeded, and before any content, so that the cleanup removes it
  // last and never touches a directory that was there before.
  Created.add(Directory);

  SmallString<256> DataPath(Directory);
  sys::path::append(DataPath, "report.js");
  bool Testable = Streams.flags & ArgumentFlag::Testable;
  if (std::error_code EC =
          writeReportFile(DataPath, Created, [&](raw_ostream &OS) {
        // The text around the JSON turns it into a script that defines the constant "report".
        // closeJsonReport has to run before the semicolon, so that the JSON value is complete when
        // the statement ends.
        OS << "const report = ";
        JsonReportWriter Writer;
        openJsonReportOnStream(Writer, TheTool.executionInfo, OS, Testable, 1);
        writeScreeningJson(Streams, Statistics, Checks, Stats, TheTool, Writer);
        writeChecksJson(Checks, Writer);
        closeJsonReport(Writer);
        OS << ";\n";
      })) {
    reportError(Streams, "Error creating report file " + DataPath + ": ", EC);
    return std::nullopt;
  }

  for (const HtmlReportAsset &Asset : getHtmlReportAssets()) {
    SmallString<256> Path(Directory);
    // Asset paths are written with "/" and are converted to the platform's separators afterwards.
    // Parent and the entries of Missing point into Path, so Path must not change after this
    // conversion.
    sys::path::append(Path, sys::path::Style::posix, Asset.path);
    sys::path::native(Path);
    StringRef Parent = sys::path::parent_path(Path);
    std::error_code EC;
    // The folders that lead to the asset, each created here once.
    SmallVector<StringRef, 4> Missing;
    // Climbs from the asset's folder up to the report directory. With "/tmp/r" and the asset
    // "a/b/x.js" it visits "/tmp/r/a/b" and "/tmp/r/a" and stops at "/tmp/r", whose size is no
    // longer greater. An asset at the top level skips the loop.
    for (StringRef Folder = Parent; Folder.size() > Directory.size();
         Folder = sys::path::parent_path(Folder))
      if (!sys::fs::exists(Folder))
        Missing.push_back(Folder);
    // Missing holds the deepest folder first, so it is walked backwards to create "a" before
    // "a/b".
    for (StringRef Folder : llvm::reverse(Missing)) {
      EC = sys::fs::create_directory(Folder, /*IgnoreExisting=*/false,
                                     DirectoryPermissions);
      if (EC)
        break;
      Created.add(Folder);
    }
    if (!EC)
      EC = writeReportFile(Path, Created,
                           [&](raw_ostream &OS) { OS << Asset.content; });
    if (EC) {
      reportError(Streams,
                  "Error creating HTML report in directory " + Directory + ": ",
                  EC);
      return std::nullopt;
    }
  }

  // From here on the destructor has nothing to remove; this must come after the last step that can
  // fail.
  Created.keep();
  Streams.log << "\n";
  Streams.log.changeColor(raw_ostream::GREEN, /*Bold=*/true)
      << "HTML report completed";
  Streams.log.resetColor();
  Streams.log << ". It is located at " << Directory << "\n";
  return std::string(Directory);
}

bool writeHtmlReportIfRequested(OutputStreams &Streams,
                                const ProjectStatisticsMap &Statistics,
                                const ChecksReport &Checks,
                                const TalvoExecutionStats &Stats,
                                Tool &TheTool) {
  std::optional<StringRef> Directory =
      TheTool.arguments.getHtmlOutputDirectory();
  // No directory requested counts as success, so the caller sees false only for a failed write.
  if (!Directory)
    return true;
  bool Written = writeHtmlReport(Streams, Statistics, Checks, Stats, TheTool,
                                 Directory)
                     .has_value();
  Streams.log << "\n";
  return Written;
}

} // namespace talvo
