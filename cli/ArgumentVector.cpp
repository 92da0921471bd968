/*
 * Turns the process arguments into the words the option parser and the compiler invocation are
 * read from. Response files are expanded over the whole command line, through a file system that
 * bounds what may be read, and only then are the words split at the first "--". TALVO_FLAGS words
 * are appended to the tool's part last. Configuration file words go into the finished lists, so
 * they can be merged only after buildArgumentVector, which assigns both lists afresh.
 */
#include "cli/ArgumentVector.h"

#include "support/Environment.h"
#include "support/RegularFile.h"

#include "llvm/Support/CommandLine.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/VirtualFileSystem.h"

using namespace llvm;

namespace talvo {

namespace {

/// The file system through which response files are read: only regular files
/// are opened, of at most ResponseFileSizeLimit bytes all together (a file
/// that names others, or itself several times, counts each time it is read);
/// the first one refused is remembered.
class ResponseFileSystem : public vfs::ProxyFileSystem {
public:
  ResponseFileSystem() : ProxyFileSystem(vfs::getRealFileSystem()) {}

  ErrorOr<std::unique_ptr<vfs::File>>
  openFileForRead(const Twine &Path) override {
    std::string Name = Path.str();
    // The size allowed is what earlier files have left over: after three quarters of the limit,
    // one more file may take up the last quarter.
    if (Error E = checkRegularFile(Name, ResponseFileSizeLimit - Total)) {
      auto [EC, Message] = takeFileError(std::move(E));
      // A first file that is too large by itself keeps the message of the check; the reworded one
      // is for a file that fails because of those before it.
      if (EC == std::errc::file_too_large && Total > 0)
        Message = formatv("is too large: with the response files read before "
                          "it, more than the limit of {0} bytes together",
                          ResponseFileSizeLimit);
      return refuse(Name, std::move(Message), EC);
    }
    ErrorOr<std::unique_ptr<vfs::File>> File =
        ProxyFileSystem::openFileForRead(Path);
    if (File) {
      ErrorOr<vfs::Status> Status = (*File)->status();
      Total += Status ? std::min(Status->getSize(), ResponseFileSizeLimit)
                      : ResponseFileSizeLimit;
    }
    return File;
  }

  std::string Refused;
  std::string Why;

private:
  // The caller in the library gets only an error code, so the name and the text wait in Refused
  // and Why for buildArgumentVector.
  std::error_code refuse(StringRef Name, std::string Message,
                         std::error_code EC) {
    if (Refused.empty()) {
      Refused = Name.str();
      Why = std::move(Message);
    }
    return EC;
  }

  /// Bytes of the response files opened so far.
  uint64_t Total = 0;
};

} // namespace

ArgumentVector::ArgumentVector() : Strings(std::make_unique<Storage>()) {}
// Storage stays at its heap address when the vector moves, so word pointers and the Saver's
// reference to its Allocator remain valid.
ArgumentVector::ArgumentVector(ArgumentVector &&) noexcept = default;
ArgumentVector &ArgumentVector::operator=(ArgumentVector &&) noexcept = default;
ArgumentVector::~ArgumentVector() = default;

// Both parts are views into Words and copy nothing. Only the first separator divides: "a -- b --
// c" gives "a" and "b -- c".
std::pair<ArrayRef<const char *>, ArrayRef<const char *>>
splitAtDoubleDash(ArrayRef<const char *> Words, StringRef Separator) {
  for (size_t I = 0; I < Words.size(); ++I) {
    StringRef Word = Words[I] ? StringRef(Words[I]) : StringRef();
    if (Word == Separator)
      return {Words.take_front(I), Words.drop_front(I + 1)};
  }
  return {Words, {}};
}

Error buildArgumentVector(ArgumentVector &Vector, int Argc,
                          const char *const *Argv) {
  ArrayRef<const char *> All(Argv, Argc);
  Vector.Program = Argc > 0 && Argv[0] ? Argv[0] : "";
  std::tie(Vector.RawToolWords, Vector.RawCompilerWords) =
      splitAtDoubleDash(All.drop_front(std::min<size_t>(1, All.size())));

  SmallVector<const char *, 32> Expanded(All.begin(), All.end());
  ResponseFileSystem Files;
  // Expanded words are allocated in the vector's own storage because ToolWords and CompilerWords
  // keep pointing to them after this function returns.
  cl::ExpansionContext Expansion(Vector.Strings->Allocator,
                                 cl::TokenizeGNUCommandLine);
  Expansion.setVFS(&Files);
  if (Error E = Expansion.expandResponseFiles(Expanded)) {
    if (!Files.Refused.empty()) {
      // An llvm::Error has to be consumed before it is destroyed; the text kept by Files replaces
      // it.
      consumeError(std::move(E));
      return createStringError("could not read the response file '" +
                               Files.Refused + "': " + Files.Why);
    }
    // Other problems are shown and the words stay as they are.
    errs() << toString(std::move(E)) << '\n';
  }
  ArrayRef<const char *> Words(Expanded);
  // Splitting the expanded words lets a "--" inside a response file count. If @args holds "a.c --
  // cc -O2", the tool gets "a.c" and the compiler "cc -O2", while RawToolWords still holds
  // "@args".
  auto [Tool, Compiler] =
      splitAtDoubleDash(Words.drop_front(std::min<size_t>(1, Words.size())));
  Vector.ToolWords.assign(Tool.begin(), Tool.end());
  Vector.CompilerWords.assign(Compiler.begin(), Compiler.end());

  if (std::optional<std::string> Flags = getEnv("TALVO_FLAGS"))
    appendEnvironmentFlags(Vector, *Flags);
  return Error::success();
}

void appendEnvironmentFlags(ArgumentVector &Vector, StringRef Text) {
  StringRef Rest = Text;
  // Blanks are not collapsed: "a  b" with two blanks gives "a", an empty word and "b". A single
  // trailing blank adds nothing, but an empty Text still appends one empty word. A "--" here is an
  // ordinary tool word.
  do {
    auto [Word, Remainder] = Rest.split(' ');
    // A deque does not move its elements when it grows at the end, so the c_str() pointers handed
    // out earlier stay valid.
    Vector.Strings->EnvironmentWords.push_back(Word.str());
    Vector.ToolWords.push_back(
        Vector.Strings->EnvironmentWords.back().c_str());
    Rest = Remainder;
  } while (!Rest.empty());
}

bool insertConfigFileArguments(ArgumentVector &Vector, StringRef Text,
                               bool AfterFirstWord) {
  if (Text.empty())
    return false;
  SmallVector<const char *, 16> Words;
  cl::TokenizeGNUCommandLine(Text, Vector.Strings->Saver, Words);
  auto [Tool, Compiler] = splitAtDoubleDash(Words);
  // With tool words "check a.c" and Text "--x -- -O2", AfterFirstWord gives "check --x a.c",
  // otherwise "--x check a.c"; "-O2" goes to the end of the compiler words either way.
  size_t Position = AfterFirstWord && !Vector.ToolWords.empty() ? 1 : 0;
  Vector.ToolWords.insert(Vector.ToolWords.begin() + Position, Tool.begin(),
                          Tool.end());
  Vector.CompilerWords.append(Compiler.begin(), Compiler.end());
  return true;
}

std::vector<std::string> tokenizeCommandLine(StringRef Text) {
  BumpPtrAllocator Allocator;
  StringSaver Saver(Allocator);
  SmallVector<const char *, 16> Words;
  cl::TokenizeGNUCommandLine(Text, Saver, Words);
  // The words live in the local allocator, so they are copied into strings before it is destroyed.
  std::vector<std::string> Result;
  Result.reserve(Words.size());
  for (const char *Word : Words)
    Result.emplace_back(Word ? Word : "");
  return Result;
}

} // namespace talvo
