#include "format/text/FileMacros.h"

#include "format/text/NameChars.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Headers read for one file at most, and the largest one read: a header
/// folder is small, and a file that includes itself or a loop of headers
/// ends at the first repeat.
constexpr unsigned MaxHeaders = 64;
constexpr uint64_t MaxHeaderSize = 4 << 20;

/// The directive of a preprocessor line, after its "#" and blanks; empty
/// when the line is no directive.
StringRef directiveOf(StringRef Line) {
  Line = Line.ltrim(" \t");
  if (!Line.consume_front("#"))
    return {};
  return Line.ltrim(" \t");
}

} // namespace

PreprocessorDefinitions scanPreprocessorDefinitions(StringRef Text) {
  PreprocessorDefinitions Result;
  while (!Text.empty()) {
    auto [Line, Rest] = Text.split('\n');
    Text = Rest;
    StringRef Directive = directiveOf(Line);
    if (Directive.consume_front("define")) {
      if (Directive.empty() || (Directive.front() != ' ' &&
                                Directive.front() != '\t'))
        continue;
      Directive = Directive.ltrim(" \t");
      if (Directive.empty() || !isNameStart(Directive.front()))
        continue;
      size_t End = 1;
      while (End < Directive.size() && isNameChar(Directive[End]))
        ++End;
      Result.macros.push_back(Directive.take_front(End).str());
      Result.functionLike.push_back(End < Directive.size() &&
                                    Directive[End] == '(');
    } else if (Directive.consume_front("include")) {
      Directive = Directive.ltrim(" \t");
      if (!Directive.consume_front("\""))
        continue;
      size_t Close = Directive.find('"');
      if (Close != StringRef::npos && Close > 0)
        Result.quotedIncludes.push_back(Directive.take_front(Close).str());
    }
  }
  return Result;
}

std::vector<std::string> collectFileMacroNames(StringRef Path, StringRef Text,
                                               ArrayRef<std::string> Known,
                                               bool FunctionLikeOnly) {
  std::vector<std::string> Names;
  StringSet<> Seen;
  for (const std::string &Name : Known)
    Seen.insert(Name);
  StringSet<> ReadHeaders;
  // The texts still to scan, each with the folder its quoted includes are
  // looked up in; the first is the file's own.
  struct Pending {
    std::string folder;
    std::unique_ptr<MemoryBuffer> buffer;
  };
  std::vector<Pending> Queue;
  bool HasFolder = Path != "-";
  std::string Folder =
      HasFolder ? sys::path::parent_path(Path).str() : std::string();
  auto Scan = [&](StringRef Contents, StringRef From) {
    PreprocessorDefinitions Found = scanPreprocessorDefinitions(Contents);
    for (size_t I = 0; I < Found.macros.size(); ++I)
      if ((!FunctionLikeOnly || Found.functionLike[I]) &&
          Seen.insert(Found.macros[I]).second)
        Names.push_back(std::move(Found.macros[I]));
    if (!HasFolder)
      return;
    for (const std::string &Include : Found.quotedIncludes) {
      if (sys::path::is_absolute(Include) || ReadHeaders.size() >= MaxHeaders)
        continue;
      SmallString<256> Header(From.empty() ? "." : From);
      sys::path::append(Header, Include);
      if (!ReadHeaders.insert(Header).second)
        continue;
      // Only a regular file is read: a named pipe would wait for a writer.
      sys::fs::file_status Status;
      if (sys::fs::status(Header, Status) ||
          Status.type() != sys::fs::file_type::regular_file)
        continue;
      ErrorOr<std::unique_ptr<MemoryBuffer>> Read =
          MemoryBuffer::getFile(Header, /*IsText=*/true,
                                /*RequiresNullTerminator=*/false);
      if (!Read || (*Read)->getBufferSize() > MaxHeaderSize)
        continue;
      Queue.push_back({sys::path::parent_path(Header).str(), std::move(*Read)});
    }
  };
  Scan(Text, Folder);
  for (size_t I = 0; I < Queue.size(); ++I) {
    // Scanning may grow the queue: take what this entry needs first.
    std::string From = Queue[I].folder;
    std::unique_ptr<MemoryBuffer> Buffer = std::move(Queue[I].buffer);
    Scan(Buffer->getBuffer(), From);
  }
  return Names;
}

} // namespace talvo::format
