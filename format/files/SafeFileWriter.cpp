#include "format/files/SafeFileWriter.h"

#include "support/LeftoverFiles.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Signals.h"

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo::format {
namespace {

std::error_code lastError() {
  return std::error_code(errno, std::generic_category());
}

WriteFailure failure(std::error_code EC, StringRef Path) {
  return WriteFailure{EC, Path.str(), false};
}

std::error_code writeAllAt(int FD, StringRef Contents, bool Positioned) {
  const char *Data = Contents.data();
  size_t Left = Contents.size();
  off_t Offset = 0;
  while (Left > 0) {
    ssize_t Written = Positioned ? ::pwrite(FD, Data, Left, Offset)
                                 : ::write(FD, Data, Left);
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    Data += Written;
    Left -= Written;
    Offset += Written;
  }
  return {};
}

/// The whole content of an open file, read from its start.
std::error_code readAll(int FD, std::string &Out) {
  Out.clear();
  char Chunk[65536];
  off_t Offset = 0;
  for (;;) {
    ssize_t Read = ::pread(FD, Chunk, sizeof(Chunk), Offset);
    if (Read < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    if (Read == 0)
      return {};
    Out.append(Chunk, Read);
    Offset += Read;
  }
}

/// True when the file at \p Path holds exactly \p Expected.
std::error_code holdsContent(StringRef Path, StringRef Expected, bool &Same) {
  Same = false;
  int FD = ::open(Path.str().c_str(), O_RDONLY | O_CLOEXEC);
  if (FD < 0)
    return lastError();
  struct stat Status;
  std::error_code EC;
  if (::fstat(FD, &Status) != 0) {
    EC = lastError();
  } else if (uint64_t(Status.st_size) == Expected.size()) {
    std::string Now;
    EC = readAll(FD, Now);
    Same = !EC && Now == Expected;
  }
  ::close(FD);
  return EC;
}

/// Stands for an editor that saves the file while it is being formatted.
void simulateConcurrentEdit(StringRef Path) {
  int FD = ::open(Path.str().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (FD < 0)
    return;
  (void)writeAllAt(FD, "! edited meanwhile\n", /*Positioned=*/false);
  ::close(FD);
}

} // namespace

/// The new content of a file, in a file of its own in the target's folder:
/// anonymous where possible, otherwise under a leftover name. Closed and
/// removed on destruction unless published.
class ReplacementFile {
public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile &) = delete;
  ReplacementFile(ReplacementFile &&Other) noexcept
      : FD(std::exchange(Other.FD, -1)), Folder(std::move(Other.Folder)),
        FileName(std::move(Other.FileName)),
        Named(std::exchange(Other.Named, std::string())) {}
  ReplacementFile &operator=(const ReplacementFile &) = delete;
  ~ReplacementFile() {
    if (FD >= 0)
      ::close(FD);
    if (!Named.empty()) {
      ::unlink(Named.c_str());
      sys::DontRemoveFileOnSignal(Named);
    }
  }

  std::error_code create(StringRef Target, mode_t Mode) {
    Folder = sys::path::parent_path(Target).str();
    if (Folder.empty())
      Folder = ".";
    FileName = sys::path::filename(Target).str();
#ifdef O_TMPFILE
    if (!isWriteFaultRequested("named-temporary")) {
      FD = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
      if (FD >= 0)
        return {};
      // Only a file system without anonymous files falls back to a name.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return lastError();
    }
#endif
    for (unsigned Attempt = 0; Attempt < 128; ++Attempt) {
      std::string Name = makeName();
      FD = ::open(Name.c_str(),
                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, Mode);
      if (FD >= 0) {
        setNamed(Name);
        return {};
      }
      if (errno != EEXIST)
        return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  int descriptor() const { return FD; }

  /// Gives the file a name (when it has none yet), puts it in place of
  /// \p Target and closes it. With \p ReadContents, the two trade places
  /// in one step where the file system can, and the file taken out must
  /// still hold what was read: an edit saved in the moment between the
  /// last check and the exchange is put back and reported.
  std::optional<WriteFailure> publish(StringRef Path, StringRef Target,
                                      std::optional<StringRef> ReadContents) {
    if (std::error_code EC = name())
      return failure(EC, Path);
    std::string To = Target.str();
    if (ReadContents && exchange(To)) {
      if (isWriteFaultRequested("edit-at-replace"))
        simulateConcurrentEdit(Named);
      bool Same = false;
      std::error_code EC = holdsContent(Named, *ReadContents, Same);
      if (EC || !Same) {
        // Someone saved meanwhile: their text goes back in place.
        if (!exchange(To))
          return failure(lastError(), Path);
        return WriteFailure{EC ? EC : std::make_error_code(
                                          std::errc::operation_canceled),
                            Path.str(), !EC};
      }
      // The old text is out of the way under the temporary name.
      return finish();
    }
    if (::rename(Named.c_str(), To.c_str()) != 0)
      return failure(lastError(), Path);
    sys::DontRemoveFileOnSignal(Named);
    Named.clear();
    return finish();
  }

private:
  std::string makeName() {
    SmallString<256> Model(Folder);
    sys::path::append(Model, temporaryNameModel(FileName));
    SmallString<256> Name;
    sys::fs::createUniquePath(Model, Name, /*MakeAbsolute=*/false);
    return std::string(Name);
  }

  void setNamed(StringRef Name) {
    Named = Name.str();
    sys::RemoveFileOnSignal(Named);
  }

  std::error_code name() {
    if (!Named.empty())
      return {};
    std::string Self = "/proc/self/fd/" + std::to_string(FD);
    for (unsigned Attempt = 0; Attempt < 128; ++Attempt) {
      std::string Name = makeName();
      if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
        setNamed(Name);
        return {};
      }
      if (errno != EEXIST)
        return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  /// Trades the places of the named file and \p Target; false where the
  /// file system cannot.
  bool exchange(const std::string &Target) {
    return exchangeFiles(Named.c_str(), Target.c_str());
  }

  /// Closes the file; what the temporary name still holds goes.
  std::optional<WriteFailure> finish() {
    int Closing = std::exchange(FD, -1);
    ::close(Closing);
    if (!Named.empty()) {
      ::unlink(Named.c_str());
      sys::DontRemoveFileOnSignal(Named);
      Named.clear();
    }
    return std::nullopt;
  }

  int FD = -1;
  std::string Folder, FileName, Named;
};

namespace {

/// A named pipe or a device under the output name is written into: the
/// user asked for the output to go there. It is opened without waiting, so
/// that a named pipe no process reads fails (ENXIO) rather than blocking the
/// run; a reader that is only starting is given two seconds to open it. The
/// writes then wait as usual.
std::optional<WriteFailure> writeIntoSpecialFile(StringRef Path,
                                                 StringRef Contents) {
  std::string Name = Path.str();
  int FD = -1;
  for (unsigned Attempt = 0; Attempt <= 40; ++Attempt) {
    FD = ::open(Name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (FD >= 0 || errno != ENXIO || Attempt == 40)
      break;
    ::usleep(50 * 1000);
  }
  if (FD < 0)
    return failure(lastError(), Path);
  int Flags = ::fcntl(FD, F_GETFL);
  if (Flags < 0 || ::fcntl(FD, F_SETFL, Flags & ~O_NONBLOCK) != 0) {
    std::error_code EC = lastError();
    ::close(FD);
    return failure(EC, Path);
  }
  std::error_code EC = writeAllAt(FD, Contents, /*Positioned=*/false);
  if (::close(FD) != 0 && !EC)
    EC = lastError();
  if (EC)
    return failure(EC, Path);
  return std::nullopt;
}

constexpr StringLiteral JournalSuffix = ".journal";
constexpr StringLiteral JournalHeader = "talvo in-place rewrite\n";

/// The old and the new text of a file with several names while it is
/// rewritten in place, kept durably beside it until the rewrite is
/// complete: should a kill interrupt the write, the next run that writes the
/// file puts its old text back (recoverInterruptedWrites).
class InPlaceJournal {
public:
  InPlaceJournal() = default;
  InPlaceJournal(const InPlaceJournal &) = delete;
  InPlaceJournal &operator=(const InPlaceJournal &) = delete;
  ~InPlaceJournal() { remove(); }

  std::error_code create(StringRef Target, StringRef Old, StringRef New) {
    StringRef Folder = sys::path::parent_path(Target);
    SmallString<256> Model(Folder.empty() ? StringRef(".") : Folder);
    sys::path::append(Model, temporaryNameModel(sys::path::filename(Target),
                                                JournalSuffix));
    int FD = -1;
    for (unsigned Attempt = 0; FD < 0 && Attempt < 128; ++Attempt) {
      SmallString<256> Name;
      sys::fs::createUniquePath(Model, Name, /*MakeAbsolute=*/false);
      FD = ::open(Name.c_str(),
                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (FD >= 0)
        Path = std::string(Name);
      else if (errno != EEXIST)
        return lastError();
    }
    if (FD < 0)
      return std::make_error_code(std::errc::file_exists);
    std::string Head = (JournalHeader + Twine(Old.size()) + " " +
                        Twine(New.size()) + "\n")
                           .str();
    std::error_code EC = writeAllAt(FD, Head, /*Positioned=*/false);
    if (!EC)
      EC = writeAllAt(FD, Old, /*Positioned=*/false);
    if (!EC)
      EC = writeAllAt(FD, New, /*Positioned=*/false);
    if (!EC && ::fsync(FD) != 0)
      EC = lastError();
    if (::close(FD) != 0 && !EC)
      EC = lastError();
    if (EC)
      return EC;
    syncFolder(Folder.empty() ? StringRef(".") : Folder);
    return {};
  }

  void remove() {
    if (!Path.empty())
      ::unlink(Path.c_str());
    Path.clear();
  }

private:
  static void syncFolder(StringRef Folder) {
    int FD = ::open(Folder.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FD < 0)
      return;
    ::fsync(FD);
    ::close(FD);
  }

  std::string Path;
};

/// Whether \p Current is a state that writing \p New over \p Old from
/// the start, before the truncation, passes through: the new text's first
/// bytes followed by the old text's last ones.
bool isPartialRewrite(StringRef Current, StringRef Old, StringRef New) {
  if (Current.size() > Old.size())
    return Current.size() <= New.size() && New.starts_with(Current);
  if (Current.size() != Old.size())
    return false;
  size_t Written = 0;
  while (Written < Current.size() && Written < New.size() &&
         Current[Written] == New[Written])
    ++Written;
  return Current.drop_front(Written) == Old.drop_front(Written);
}

/// Reads a journal's old and new text; false when it is not one.
bool parseJournal(StringRef Text, StringRef &Old, StringRef &New) {
  if (!Text.consume_front(JournalHeader))
    return false;
  auto [Sizes, Rest] = Text.split('\n');
  auto [OldSize, NewSize] = Sizes.split(' ');
  size_t OldLength = 0, NewLength = 0;
  if (OldSize.getAsInteger(10, OldLength) ||
      NewSize.getAsInteger(10, NewLength) ||
      Rest.size() != OldLength + NewLength)
    return false;
  Old = Rest.take_front(OldLength);
  New = Rest.drop_front(OldLength);
  return true;
}

/// Puts back the old text of \p FileName that the journal \p JournalName
/// kept, when a kill left the file part-way between its old and new text.
void recoverFromJournal(int DirFD, StringRef FolderName, StringRef JournalName,
                        StringRef FileName,
                        function_ref<void(const Twine &)> Warn) {
  std::string Journal = JournalName.str(), File = FileName.str();
  int JournalFD = ::openat(DirFD, Journal.c_str(), O_RDONLY | O_CLOEXEC |
                                                       O_NOFOLLOW);
  if (JournalFD < 0)
    return;
  std::string Text;
  std::error_code EC = readAll(JournalFD, Text);
  ::close(JournalFD);
  StringRef Old, New;
  if (EC || !parseJournal(Text, Old, New))
    return;
  int FD = ::openat(DirFD, File.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  std::string Current;
  if (FD < 0 || readAll(FD, Current)) {
    if (FD >= 0)
      ::close(FD);
    return;
  }
  bool Done = Current == Old || Current == New;
  if (!Done && isPartialRewrite(Current, Old, New)) {
    Done = !writeAllAt(FD, Old, /*Positioned=*/true) &&
           ::ftruncate(FD, Old.size()) == 0 && ::fsync(FD) == 0;
    if (!Done)
      Warn("could not put back the text of '" + FolderName + "/" + FileName +
           "' that an interrupted rewrite left part-way; it is kept in '" +
           FolderName + "/" + JournalName + "'");
  } else if (!Done) {
    Warn("'" + FolderName + "/" + FileName +
         "' was changed after a rewrite of it was interrupted; its earlier "
         "text is kept in '" + FolderName + "/" + JournalName + "'");
  }
  ::close(FD);
  if (Done)
    ::unlinkat(DirFD, Journal.c_str(), 0);
}

/// A file with several names is rewritten in place so that each name sees
/// the new text. Its old and new text are kept in a journal first, so that
/// a kill part-way is undone by the next run; the space is reserved where
/// the file system can; should the write still fail, the old content is
/// written back.
std::optional<WriteFailure>
rewriteInPlace(StringRef Path, StringRef Target, StringRef Contents,
               std::optional<StringRef> ReadContents) {
  int FD = ::open(Target.str().c_str(), O_RDWR | O_CLOEXEC);
  if (FD < 0)
    return failure(lastError(), Path);
  auto Fail = [&](std::error_code EC, bool Changed = false) {
    ::close(FD);
    return WriteFailure{EC, Path.str(), Changed};
  };
  std::string Old;
  if (std::error_code EC = readAll(FD, Old))
    return Fail(EC);
  if (isWriteFaultRequested("edit-before-replace")) {
    simulateConcurrentEdit(Target);
    if (std::error_code EC = readAll(FD, Old))
      return Fail(EC);
  }
  if (ReadContents && Old != *ReadContents)
    return Fail(std::make_error_code(std::errc::operation_canceled), true);
  if (Contents.size() > Old.size() &&
      ::fallocate(FD, FALLOC_FL_KEEP_SIZE, 0, Contents.size()) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return Fail(lastError());
  InPlaceJournal Journal;
  if (std::error_code EC = Journal.create(Target, Old, Contents))
    return Fail(EC);
  std::error_code EC;
  if (isWriteFaultRequested("kill-in-place")) {
    // Stands for a kill part-way through the write.
    (void)writeAllAt(FD, Contents.take_front(Contents.size() / 2),
                     /*Positioned=*/true);
    ::raise(SIGKILL);
  }
  EC = writeAllAt(FD, Contents, /*Positioned=*/true);
  if (!EC && ::ftruncate(FD, Contents.size()) != 0)
    EC = lastError();
  if (!EC && ::fsync(FD) != 0)
    EC = lastError();
  if (EC) {
    // The old content fits where it stood before.
    (void)writeAllAt(FD, Old, /*Positioned=*/true);
    (void)::ftruncate(FD, Old.size());
    (void)::fsync(FD);
    return Fail(EC);
  }
  if (isWriteFaultRequested("kill-after-in-place"))
    ::raise(SIGKILL);
  Journal.remove();
  if (::close(FD) != 0)
    return failure(lastError(), Path);
  return std::nullopt;
}

mode_t creationMode() {
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

} // namespace

void recoverInterruptedWrites(ArrayRef<std::string> Targets,
                              function_ref<void(const Twine &)> Warn) {
  // The names by folder, each folder read once.
  StringMap<std::vector<std::string>> ByFolder;
  for (const std::string &Target : Targets) {
    if (Target == "-")
      continue;
    SmallString<256> Real;
    if (sys::fs::real_path(Target, Real))
      Real = Target;
    StringRef Folder = sys::path::parent_path(Real);
    ByFolder[Folder.empty() ? StringRef(".") : Folder].push_back(
        sys::path::filename(Real).str());
  }
  for (auto &[Folder, Names] : ByFolder) {
    std::vector<LeftoverKind> Kinds;
    Kinds.reserve(2 * Names.size());
    for (const std::string &Name : Names) {
      Kinds.push_back({Name, TemporarySuffix});
      Kinds.push_back({Name, JournalSuffix});
    }
    findLeftoverFiles(Folder, Kinds,
                      [&, Folder = Folder](int DirFD, StringRef Name,
                                           const LeftoverKind &Kind) {
                        if (Kind.suffix == JournalSuffix)
                          recoverFromJournal(DirFD, Folder, Name,
                                             Kind.fileName, Warn);
                        else
                          ::unlinkat(DirFD, Name.str().c_str(), 0);
                      });
  }
}

bool isWriteFaultRequested(StringRef Fault) {
  const char *Faults = std::getenv("TALVO_FORMAT_FAULTS");
  if (!Faults)
    return false;
  SmallVector<StringRef, 4> Names;
  StringRef(Faults).split(Names, ',', -1, /*KeepEmpty=*/false);
  return llvm::is_contained(Names, Fault);
}

/// A new file written and waiting for its batch's sync: what publishing
/// it needs.
class DeferredReplacement {
public:
  explicit DeferredReplacement(ReplacementFile &&File) : file(std::move(File)) {}
  ReplacementFile file;
  std::string path;
  std::string target;
  std::optional<std::string> readContents;
};

namespace {

/// The checks and the publication of a new file whose data are on disk.
std::optional<WriteFailure>
publishSyncedFile(ReplacementFile &New, StringRef Path, StringRef Target,
                  std::optional<StringRef> ReadContents) {
  if (ReadContents) {
    if (isWriteFaultRequested("edit-before-replace"))
      simulateConcurrentEdit(Target);
    bool Same = false;
    if (std::error_code EC = holdsContent(Target, *ReadContents, Same))
      return failure(EC, Path);
    if (!Same)
      return WriteFailure{std::make_error_code(std::errc::operation_canceled),
                          Path.str(), true};
  }
  if (isWriteFaultRequested("kill-before-replace"))
    ::raise(SIGKILL);
  return New.publish(Path, Target, ReadContents);
}

} // namespace

DeferredReplacements::DeferredReplacements(FailureHandler OnFailure,
                                           size_t BatchSize)
    : OnFailure(std::move(OnFailure)), BatchSize(std::max<size_t>(BatchSize, 1)) {}

DeferredReplacements::~DeferredReplacements() { flush(); }

void DeferredReplacements::add(std::unique_ptr<DeferredReplacement> File) {
  std::vector<std::unique_ptr<DeferredReplacement>> Full;
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Waiting.push_back(std::move(File));
    if (Waiting.size() >= BatchSize)
      Full.swap(Waiting);
  }
  // Other threads go on writing the next batch meanwhile.
  putInPlace(std::move(Full));
}

void DeferredReplacements::flush() {
  std::vector<std::unique_ptr<DeferredReplacement>> Batch;
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Batch.swap(Waiting);
  }
  putInPlace(std::move(Batch));
}

bool DeferredReplacements::anyFailed() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return Failed;
}

void DeferredReplacements::putInPlace(
    std::vector<std::unique_ptr<DeferredReplacement>> Batch) {
  if (Batch.empty())
    return;
  // One sync for each file system the files lie on; a file whose sync
  // fails is not put in place.
  SmallVector<std::pair<dev_t, std::error_code>, 2> Synced;
  std::vector<std::error_code> Errors(Batch.size());
  for (size_t I = 0; I < Batch.size(); ++I) {
    int FD = Batch[I]->file.descriptor();
    struct stat Status;
    if (::fstat(FD, &Status) != 0) {
      Errors[I] = lastError();
      continue;
    }
    auto Known = llvm::find_if(Synced, [&](const auto &Entry) {
      return Entry.first == Status.st_dev;
    });
    if (Known == Synced.end()) {
      std::error_code EC;
      if (::syncfs(FD) != 0)
        EC = lastError();
      Synced.push_back({Status.st_dev, EC});
      Known = std::prev(Synced.end());
    }
    Errors[I] = Known->second;
  }
  for (size_t I = 0; I < Batch.size(); ++I) {
    DeferredReplacement &File = *Batch[I];
    std::optional<WriteFailure> Failure =
        Errors[I] ? failure(Errors[I], File.path)
                  : publishSyncedFile(File.file, File.path, File.target,
                                      File.readContents);
    if (!Failure)
      continue;
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Failed = true;
    }
    if (OnFailure)
      OnFailure(File.path, *Failure);
  }
}

std::optional<WriteFailure>
replaceFileContents(StringRef Path, StringRef Contents,
                    std::optional<StringRef> ReadContents,
                    DeferredReplacements *Deferred) {
  // A file written otherwise than through a new file waits for none: the
  // waiting ones go first, so that files are written in the order given.
  auto FlushWaiting = [&] {
    if (Deferred)
      Deferred->flush();
  };
  struct stat Original;
  bool Exists = ::stat(Path.str().c_str(), &Original) == 0;
  if (!Exists && errno != ENOENT)
    return failure(lastError(), Path);
  if (Exists && S_ISDIR(Original.st_mode))
    return failure(std::make_error_code(std::errc::is_a_directory), Path);
  if (Exists && !S_ISREG(Original.st_mode)) {
    FlushWaiting();
    return writeIntoSpecialFile(Path, Contents);
  }

  // Replace the file a symbolic link names, not the link.
  SmallString<256> Target;
  if (!Exists)
    Target = Path;
  else if (std::error_code EC = sys::fs::real_path(Path, Target))
    return failure(EC, Path);
  if (Exists && Original.st_nlink > 1) {
    FlushWaiting();
    return rewriteInPlace(Path, Target, Contents, ReadContents);
  }

  ReplacementFile New;
  if (std::error_code EC = New.create(Target, Exists ? 0600 : creationMode()))
    return failure(EC, Path);
  int FD = New.descriptor();
  if (std::error_code EC = writeAllAt(FD, Contents, /*Positioned=*/false))
    return failure(EC, Path);
  // Keep owner, group and permission bits (in this order: a change of owner
  // clears the set-id bits). An owner change that is not allowed is not an
  // error: the file then belongs to whoever formats it.
  if (Exists) {
    if (::fchown(FD, Original.st_uid, Original.st_gid) != 0) {
      if (errno != EPERM)
        return failure(lastError(), Path);
      // Not the owner's: keep at least the group where allowed.
      if (::fchown(FD, -1, Original.st_gid) != 0 && errno != EPERM)
        return failure(lastError(), Path);
    }
    if (::fchmod(FD, Original.st_mode & 07777) != 0)
      return failure(lastError(), Path);
  }
  if (Deferred) {
    auto Waiting = std::make_unique<DeferredReplacement>(std::move(New));
    Waiting->path = Path.str();
    Waiting->target = Target.str().str();
    if (ReadContents)
      Waiting->readContents = ReadContents->str();
    Deferred->add(std::move(Waiting));
    return std::nullopt;
  }
  if (::fsync(FD) != 0)
    return failure(lastError(), Path);
  return publishSyncedFile(New, Path, Target, ReadContents);
}

} // namespace talvo::format
