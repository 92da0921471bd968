//===- CompilationDatabaseFuzzer.cpp - Read arbitrary compile_commands.json -===//
//
// libFuzzer target of the analysis library's compilation-database reader:
// every input, written to a file, must be read or refused with a message,
// without a crash or sanitizer report, and every entry it keeps must answer
// its questions.
//
//===----------------------------------------------------------------------===//

#include "zq/zq.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string inputPath() {
  return "compile_commands." + std::to_string(getpid()) + ".json";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const std::string Path = inputPath();
  {
    std::error_code EC;
    llvm::raw_fd_ostream Out(Path, EC);
    if (EC)
      abort();
    Out.write(reinterpret_cast<const char *>(Data), Size);
  }
  ZQOpaqueString *Error = nullptr;
  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Path.c_str(), &Error);
  if (!DB) {
    // A refusal always says why.
    if (!Error || !*libzq_String_getData(Error))
      abort();
    libzq_String_dispose(Error);
    return 0;
  }
  for (unsigned I = 0, N = libzq_CompilationDB_getNumEntries(DB); I < N; ++I) {
    ZQOpaqueCompilationDBEntry *E = libzq_CompilationDB_get(DB, I);
    ZQOpaqueStringList *Words = libzq_CompilationDBEntry_getCommand(E);
    for (unsigned W = 0, M = libzq_StringList_size(Words); W < M; ++W)
      if (!libzq_StringList_get(Words, W))
        abort();
    libzq_StringList_dispose(Words);
    libzq_String_dispose(libzq_CompilationDBEntry_getDirectory(E));
    libzq_String_dispose(libzq_CompilationDBEntry_getFile(E));
  }
  for (int Language = 0; Language < 4; ++Language)
    libzq_CompilationDB_containsLanguage(DB, Language);
  libzq_CompilationDB_dispose(DB);
  return 0;
}
