/*
 * Works out the style that applies to one source file, or to no file. The language is chosen
 * first, then configuration texts are gathered nearest first: the inline text, the named
 * configuration file, and the style files found while walking up the folders. Each text is parsed
 * once on arrival to learn whether it inherits, and when the gathering ends the whole chain is
 * parsed again from the farthest text to the nearest, so nearer settings win. A failed read or
 * parse yields no style, whereas finding no style file leaves the preset in force. The dump
 * command prints the result of the same lookup.
 */
#include "format/style/StyleLookup.h"

#include "format/text/FixedFormDetection.h"
#include "format/run/FormatCommandOptions.h"
#include "format/run/FormatMessageStreams.h"
#include "format/files/SourceFileReading.h"
#include "format/style/StyleConfigText.h"

#include "support/RegularFile.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include <atomic>

using namespace llvm;

namespace talvo::format {
namespace {

constexpr StringLiteral ConfigFileName = ".talvo-format";

// Failed means the error is already printed and the caller must give up. Absent is left
// unreported, because it is normal for a folder passed during the upward search but an error for a
// path the user named.
enum class ReadStatus { Found, Absent, Failed };

/// Reads a style file, which must be a regular file of bounded size. Any
/// other kind of file is refused unread, with an error: reading a pipe or a
/// device would hang every run below its folder.
ReadStatus readConfigFile(FormatMessageStreams &Streams, StringRef Path,
                          std::unique_ptr<MemoryBuffer> &Result) {
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, SettingsFileSizeLimit);
  if (Buffer) {
    Result = std::move(*Buffer);
    return ReadStatus::Found;
  }
  auto [EC, Message] = takeFileError(Buffer.takeError());
  if (EC == std::errc::no_such_file_or_directory)
    return ReadStatus::Absent;
  LockedMessageStream(Streams).error()
      << "Could not read '" << Path << "' in the current working directory: "
      << Message << '\n';
  return ReadStatus::Failed;
}

// Explicit options win over detection, free form before fixed form. Otherwise fixed form needs
// both a fixed-form extension and text that agrees with it; standard input named "-" is taken as
// free form.
StyleLanguage chooseLanguage(FormatMessageStreams &Streams,
                             const SourceFile *Source,
                             const FormatCommandOptions &Options) {
  if (!Source)
    return StyleLanguage::None;
  if (Options.freeForm)
    return StyleLanguage::FortranFreeForm;
  if (Options.fixedForm)
    return StyleLanguage::FortranFixedForm;
  StringRef Extension = sys::path::extension(Source->name);
  if (Source->name != "-" && isFixedFormExtension(Extension.drop_front())) {
    StringRef Text = Source->buffer->getBuffer();
    // Only the first 500 lines are examined. A first line "program x" settles it as free form,
    // since its label field "progr" is neither blank nor a number.
    if (looksLikeFixedForm(Text, 500))
      return StyleLanguage::FortranFixedForm;
    LockedMessageStream(Streams).warning()
        << "Detected free-form code in a file extension typically associated "
           "with fixed-form: '"
        << Source->name << "'\n";
  }
  return StyleLanguage::FortranFreeForm;
}

/// The upward search ends at a repository root (a folder holding .git), at
/// the home folder and before crossing into another file system, so that a
/// style file in a folder other users control (/tmp, a shared mount) never
/// applies.
bool isSearchBoundary(StringRef Directory, sys::fs::UniqueID &Previous,
                      bool First) {
  sys::fs::file_status Status;
  if (sys::fs::status(Directory, Status))
    return true;
  sys::fs::UniqueID ID = Status.getUniqueID();
  // On the first call Previous holds no folder yet, so First keeps it from being compared.
  if (!First && ID.getDevice() != Previous.getDevice())
    return true;
  Previous = ID;
  return false;
}

bool isLastSearchedFolder(StringRef Directory) {
  // A plain file named .git counts as well as a folder, which is what a linked git worktree has.
  if (sys::fs::exists(Twine(Directory) + "/.git"))
    return true;
  SmallString<128> Home;
  // Compares file identity rather than spelling, so a home folder reached through a symbolic link
  // still matches. Without a known home folder this limit simply does not apply.
  return sys::path::home_directory(Home) && sys::fs::equivalent(Home, Directory);
}

bool loadChain(StyleConfig &Style, StyleLanguage Language,
               FormatMessageStreams &Streams,
               ArrayRef<std::unique_ptr<MemoryBuffer>> Chain) {
  // The chain is stored nearest first, so it is walked backwards. If the inline text sets a key to
  // 80 and a parent file sets it to 100, the parent is parsed first and the final value is 80.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
    StringRef Name = (*It)->getBufferIdentifier();
    LockedMessageStream(Streams).info()
        << "Loading configuration from '"
        << (Name.empty() ? StringRef("Unknown buffer") : Name) << "'\n";
    if (!parseStyleConfiguration(Style, Language, Streams,
                                 (*It)->getMemBufferRef()))
      return false;
  }
  // Parsing the texts again can set the flag again, so it is cleared once more before the style is
  // handed out.
  Style.InheritFromParent = false;
  return true;
}

enum class ChainStep { Failed, Done, GoOn };

/// Parses one more configuration text into \p Style and keeps it in the
/// chain. Unless it inherits from its parent, the search is over: the chain
/// is loaded, farthest text first.
ChainStep extendChain(StyleConfig &Style, StyleLanguage Language,
                      FormatMessageStreams &Streams,
                      SmallVectorImpl<std::unique_ptr<MemoryBuffer>> &Chain,
                      std::unique_ptr<MemoryBuffer> Text) {
  if (!parseStyleConfiguration(Style, Language, Streams,
                               Text->getMemBufferRef()))
    return ChainStep::Failed;
  Chain.push_back(std::move(Text));
  if (Style.InheritFromParent) {
    // Cleared so that the test after the next parse cannot be answered by this text's setting.
    Style.InheritFromParent = false;
    return ChainStep::GoOn;
  }
  return loadChain(Style, Language, Streams, Chain) ? ChainStep::Done
                                                    : ChainStep::Failed;
}

} // namespace

std::optional<StyleConfig> getStyleForFile(FormatMessageStreams &Streams,
                                           const SourceFile *Source,
                                           const FormatCommandOptions &Options) {
  StyleLanguage Language = chooseLanguage(Streams, Source, Options);
  StyleConfig Style(StylePreset::Talvo, Language);
  SmallVector<std::unique_ptr<MemoryBuffer>, 4> Chain;

  if (Options.style) {
    auto Inline = MemoryBuffer::getMemBufferCopy(*Options.style, "<commandline>");
    if (!parseStyleConfiguration(Style, Language, Streams,
                                 Inline->getMemBufferRef()))
      return std::nullopt;
    // An inline text that does not inherit is final only when no configuration file is named; with
    // one, the file is loaded first and the inline text on top of it.
    if (!Style.InheritFromParent && !Options.configFile)
      return Style;
    Chain.push_back(std::move(Inline));
    Style.InheritFromParent = false;
  }

  std::string StartPath = Source ? Source->name : "-";
  if (Options.configFile) {
    std::unique_ptr<MemoryBuffer> Text;
    switch (readConfigFile(Streams, *Options.configFile, Text)) {
    case ReadStatus::Failed:
      return std::nullopt;
    case ReadStatus::Absent:
      // A mistyped configuration path must not silently reformat files with
      // another style.
      LockedMessageStream(Streams).error()
          << "Configuration file '" << *Options.configFile
          << "' not found\n";
      return std::nullopt;
    case ReadStatus::Found:
      break;
    }
    switch (extendChain(Style, Language, Streams, Chain, std::move(Text))) {
    case ChainStep::Failed:
      return std::nullopt;
    case ChainStep::Done:
      return Style;
    case ChainStep::GoOn:
      break;
    }
    // A named file that inherits continues the search from its own folder, not from that of the
    // source file.
    StartPath = *Options.configFile;
  }

  SmallString<256> Directory;
  if (StartPath == "-") {
    if (std::error_code EC = sys::fs::current_path(Directory)) {
      LockedMessageStream(Streams).verboseWarning()
          << "Trying to set the configuration directory: " << EC.message()
          << '\n';
      return std::nullopt;
    }
    // A placeholder file name, so that the filename removal below strips it and leaves the working
    // directory itself.
    sys::path::append(Directory, "<stdin>");
  } else {
    Directory = StartPath;
    if (std::error_code EC = sys::fs::make_absolute(Directory)) {
      LockedMessageStream(Streams).verboseWarning()
          << "Trying to set the configuration directory: " << EC.message()
          << '\n';
      return std::nullopt;
    }
  }
  // Dots must go before the climb, which only shortens the path text. With /w as working
  // directory, "src/../a/b.f90" becomes /w/a/b.f90 and the search starts in /w/a.
  sys::path::remove_dots(Directory, /*remove_dot_dot=*/true);
  sys::path::remove_filename(Directory);
  std::string StartDirectory = Directory.str().str();

  sys::fs::UniqueID Previous;
  for (bool First = true; !Directory.empty(); First = false) {
    if (isSearchBoundary(Directory, Previous, First))
      break;
    SmallString<256> Candidate(Directory);
    sys::path::append(Candidate, ConfigFileName);
    std::unique_ptr<MemoryBuffer> Text;
    ReadStatus Status = readConfigFile(Streams, Candidate, Text);
    if (Status == ReadStatus::Failed)
      return std::nullopt;
    if (Status == ReadStatus::Found) {
      ChainStep Step =
          extendChain(Style, Language, Streams, Chain, std::move(Text));
      if (Step == ChainStep::Failed)
        return std::nullopt;
      if (Step == ChainStep::Done)
        return Style;
    }
    // Tested after the folder's own style file was read, so a file in the repository root or home
    // folder still applies. The boundary test above comes before the read, so a folder on another
    // file system contributes nothing.
    if (isLastSearchedFolder(Directory))
      break;
    StringRef Parent = sys::path::parent_path(Directory);
    if (Parent == Directory)
      break;
    Directory.resize(Parent.size());
  }

  // Reached when the last text gathered asked for a parent and the search ended without one. The
  // texts are then applied over the preset alone.
  if (!Chain.empty()) {
    LockedMessageStream(Streams).verboseWarning()
        << "Could not find an inherited config file of '"
        << Chain.back()->getBufferIdentifier()
        << "' in any parent directory. Falling back to default\n";
    if (!loadChain(Style, Language, Streams, Chain))
      return std::nullopt;
    return Style;
  }
  // Shared by all calls, so the notice appears once per process, even with several threads.
  // Verbosity is tested first so that a quiet call does not use it up.
  static std::atomic<bool> Warned{false};
  if (Streams.verbosity && !Warned.exchange(true))
    LockedMessageStream(Streams).verboseWarning()
        << "Could not find '" << ConfigFileName << "' in " << StartDirectory
        << " or in any parent directory. Falling back to default\n";
  return Style;
}

int dumpEffectiveConfiguration(const FormatCommandOptions &Options,
                               FormatMessageStreams &Streams) {
  std::optional<SourceFile> Source;
  if (!Options.inputs.empty()) {
    StringRef Input = Options.inputs.front();
    Expected<SourceFile> Read =
        readSourceFile(Input, Options.outputFile.value_or(Input.str()));
    if (!Read) {
      LockedMessageStream(Streams).error()
          << "Cannot open file '" << Input
          << "': " << takeFileError(Read.takeError()).second << '\n';
      return 1;
    }
    Source = std::move(*Read);
  }
  std::optional<StyleConfig> Style =
      getStyleForFile(Streams, Source ? &*Source : nullptr, Options);
  if (!Style)
    return 1;
  // Taken only after the lookup, which locks the streams for its own messages, and then held for
  // the whole dump.
  LockedMessageStream Locked(Streams);
  printStyleConfiguration(*Style, Locked.out(), Options.withDocs);
  return 0;
}

} // namespace talvo::format
