#include "support/Subprocess.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/Allocator.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Program.h"
#include "llvm/Support/StringSaver.h"
#include "llvm/Support/raw_ostream.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

/// The child's environment: the given one, or this process's, with the
/// variables of Overrides (NAME=VALUE) put in place of any of the same name.
/// Built apart rather than set in this process's environment, which other
/// threads read meanwhile (setenv may move it under a reader's feet).
std::vector<std::string> childEnvironment(ArrayRef<StringRef> Given,
                                          ArrayRef<StringRef> Overrides) {
  std::vector<std::string> Out;
  auto Overridden = [&](StringRef Entry) {
    StringRef Name = Entry.split('=').first;
    for (StringRef O : Overrides)
      if (O.split('=').first == Name)
        return true;
    return false;
  };
  if (!Given.empty()) {
    for (StringRef E : Given)
      if (!Overridden(E))
        Out.push_back(E.str());
  } else {
    for (char **E = environ; E && *E; ++E)
      if (!Overridden(*E))
        Out.push_back(*E);
  }
  for (StringRef O : Overrides)
    Out.push_back(O.str());
  return Out;
}

int storeFailure(std::error_code EC, std::string *ErrorMessage) {
  if (ErrorMessage)
    *ErrorMessage = EC.message();
  return EC.value() > 0 ? EC.value() : 1;
}

/// Whether Dir is a directory this process may enter.
std::error_code enterableDirectory(StringRef Dir) {
  bool IsDirectory = false;
  if (std::error_code EC = sys::fs::is_directory(Dir, IsDirectory))
    return EC;
  if (!IsDirectory)
    return std::make_error_code(std::errc::not_a_directory);
  SmallString<256> Path(Dir);
  if (::access(Path.c_str(), X_OK) != 0)
    return std::error_code(errno, std::generic_category());
  return {};
}

/// Opens the redirection of standard stream FD in the child as LLVM's
/// launch does: none leaves the stream as it is, an empty path is the null
/// device, and standard error redirected where standard output goes shares
/// its file.
int addRedirection(posix_spawn_file_actions_t &Actions, int FD,
                   ArrayRef<std::optional<StringRef>> Redirects,
                   SmallVectorImpl<SmallString<128>> &Paths) {
  if (Redirects.empty() || !Redirects[FD])
    return 0;
  if (FD == 2 && Redirects[1] && *Redirects[1] == *Redirects[2])
    return ::posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  StringRef Path = Redirects[FD]->empty() ? StringRef("/dev/null") : *Redirects[FD];
  Paths.emplace_back(Path);
  int Flags = FD == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  return ::posix_spawn_file_actions_addopen(&Actions, FD, Paths.back().c_str(), Flags, 0666);
}

/// Starts Program in Dir: the child changes its own directory before it
/// opens its redirections and runs the program, so that this process's
/// directory, which other threads resolve relative paths against, never
/// moves.
sys::ProcessInfo spawnInDirectory(StringRef Program, ArrayRef<StringRef> Args,
                                  std::optional<ArrayRef<StringRef>> Env,
                                  ArrayRef<std::optional<StringRef>> Redirects,
                                  StringRef Dir, std::string &StartError,
                                  bool &StartFailed) {
  // The messages of LLVM's own launch, which the other runs give.
  if (!sys::fs::exists(Program)) {
    StartFailed = true;
    StartError = ("Executable \"" + Program + "\" doesn't exist!").str();
    return sys::ProcessInfo();
  }
  auto Fail = [&](int Error) {
    StartFailed = true;
    StartError = "posix_spawn failed: " + std::generic_category().message(Error);
    return sys::ProcessInfo();
  };
  BumpPtrAllocator Storage;
  StringSaver Saver(Storage);
  auto CStrings = [&](ArrayRef<StringRef> Items) {
    std::vector<char *> Out;
    for (StringRef Item : Items)
      Out.push_back(const_cast<char *>(Saver.save(Item).data()));
    Out.push_back(nullptr);
    return Out;
  };
  std::vector<char *> Argv = CStrings(Args);
  std::vector<char *> Envp = Env ? CStrings(*Env) : std::vector<char *>();
  const char *Path = Saver.save(Program).data();
  const char *Directory = Saver.save(Dir).data();

  posix_spawn_file_actions_t Actions;
  if (int Error = ::posix_spawn_file_actions_init(&Actions))
    return Fail(Error);
  SmallVector<SmallString<128>, 3> RedirectPaths;
  int Error = ::posix_spawn_file_actions_addchdir_np(&Actions, Directory);
  for (int FD = 0; FD < 3 && !Error; ++FD)
    Error = addRedirection(Actions, FD, Redirects, RedirectPaths);
  pid_t Pid = 0;
  if (!Error)
    Error = ::posix_spawn(&Pid, Path, &Actions, /*attrp=*/nullptr, Argv.data(),
                          Env ? Envp.data() : environ);
  ::posix_spawn_file_actions_destroy(&Actions);
  if (Error)
    return Fail(Error);
  sys::ProcessInfo Child;
  Child.Pid = Pid;
  Child.Process = Pid;
  return Child;
}

} // namespace

int Subprocess::execute(ArrayRef<std::optional<StringRef>> Redirects,
                        std::string *ErrorMessage) const {
  SmallVector<StringRef, 17> Args;
  Args.push_back(program);
  for (const char *Arg : arguments)
    Args.push_back(Arg ? StringRef(Arg) : StringRef());

  std::optional<ArrayRef<StringRef>> Env;
  // Messages in English, which the report readers parse.
  std::vector<std::string> English;
  std::vector<StringRef> EnglishRefs;
  if (englishOutput) {
    English = childEnvironment(environment, {"LC_ALL=C", "VSLANG=1033"});
    EnglishRefs.assign(English.begin(), English.end());
    Env = ArrayRef<StringRef>(EnglishRefs);
  } else if (!environment.empty()) {
    Env = ArrayRef<StringRef>(environment);
  }

  std::string StartError;
  bool StartFailed = false;
  sys::ProcessInfo Child;
  if (workingDirectory.empty()) {
    Child = sys::ExecuteNoWait(program, Args, Env, Redirects,
                               /*MemoryLimit=*/0, &StartError, &StartFailed);
  } else {
    // A directory that cannot be entered is told apart from a program that
    // cannot start: the child's own change of directory would fail the
    // start alike.
    if (std::error_code EC = enterableDirectory(workingDirectory))
      return storeFailure(EC, ErrorMessage);
    Child = spawnInDirectory(program, Args, Env, Redirects, workingDirectory,
                             StartError, StartFailed);
  }

  if (StartFailed) {
    if (ErrorMessage)
      *ErrorMessage = "Error running '" + program + "'" + StartError;
    return -1;
  }

  std::string WaitError;
  // A zero limit would make the wait a mere poll and leave the child running.
  std::optional<unsigned> Limit = timeout;
  if (Limit && *Limit == 0)
    Limit = 1;
  sys::ProcessInfo Result = sys::Wait(Child, Limit, &WaitError);
  if (ErrorMessage && !WaitError.empty())
    *ErrorMessage = WaitError;
  return Result.ReturnCode;
}

namespace {

/// A file in the system's temporary folder that receives one of the
/// child's output streams. Anonymous where the file system allows it (the
/// child opens it through this process's descriptor, which it inherits
/// until it starts its program), so that nothing is left there should this
/// process be killed; otherwise named, and removed on destruction.
class CaptureFile {
public:
  CaptureFile() = default;
  CaptureFile(const CaptureFile &) = delete;
  CaptureFile &operator=(const CaptureFile &) = delete;
  ~CaptureFile() {
    if (FD >= 0)
      ::close(FD);
    if (!Named.empty())
      sys::fs::remove(Named);
  }

  std::error_code create(const Twine &Prefix) {
#ifdef O_TMPFILE
    SmallString<128> Folder;
    sys::path::system_temp_directory(/*ErasedOnReboot=*/true, Folder);
    FD = ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (FD >= 0) {
      Path = ("/proc/self/fd/" + Twine(FD)).str();
      return {};
    }
#endif
    if (std::error_code EC = sys::fs::createTemporaryFile(Prefix, "", Named))
      return EC;
    Path = std::string(Named);
    return {};
  }

  /// Where the child writes.
  StringRef path() const { return Path; }

  std::error_code copyTo(raw_ostream &OS) const {
    if (FD < 0)
      return copyFileToStream(Named, OS);
    char Chunk[65536];
    for (off_t Offset = 0;;) {
      ssize_t Read = ::pread(FD, Chunk, sizeof(Chunk), Offset);
      if (Read < 0) {
        if (errno == EINTR)
          continue;
        return std::error_code(errno, std::generic_category());
      }
      if (Read == 0)
        return {};
      OS.write(Chunk, Read);
      Offset += Read;
    }
  }

private:
  int FD = -1;
  std::string Path;
  SmallString<128> Named;
};

} // namespace

std::error_code Subprocess::runCapturingOutput(raw_ostream &Out,
                                               raw_ostream &Err,
                                               std::string *ErrorMessage) const {
  auto Fail = [&](std::error_code EC) {
    if (ErrorMessage)
      *ErrorMessage = EC.message();
    return EC;
  };
  StringRef Name = sys::path::filename(program);
  CaptureFile OutFile, ErrFile;
  if (std::error_code EC = OutFile.create("code_" + Name + "_stdout"))
    return Fail(EC);
  if (std::error_code EC = ErrFile.create("code_" + Name + "_stderr"))
    return Fail(EC);

  std::optional<StringRef> Redirects[] = {std::nullopt, OutFile.path(),
                                          ErrFile.path()};
  int Status = execute(Redirects, ErrorMessage);

  if (std::error_code EC = OutFile.copyTo(Out))
    return Fail(EC);
  if (std::error_code EC = ErrFile.copyTo(Err))
    return Fail(EC);
  return std::error_code(Status, std::system_category());
}

void Subprocess::print(raw_ostream &OS) const {
  OS << program;
  for (const char *Arg : arguments) {
    OS << ' ';
    if (Arg)
      OS << Arg;
  }
}

std::error_code copyFileToStream(StringRef Path, raw_ostream &OS) {
  ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer =
      MemoryBuffer::getFile(Path, /*IsText=*/false,
                            /*RequiresNullTerminator=*/false);
  if (!Buffer)
    return Buffer.getError();
  OS << (*Buffer)->getBuffer();
  return {};
}

} // namespace talvo
