//===- CommandLineFuzzer.cpp - Parse arbitrary command lines -------------===//
//
// libFuzzer target of the command-line reader: the input's lines are the
// words after the program name. With the first byte odd, the words after
// the first go through a response file (`@file`) instead. Every input must
// end in parsed arguments or an exit status, without a crash or sanitizer
// report; an error status always comes with a message.
//
//===----------------------------------------------------------------------===//

#include "cli/CommandLineParser.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string responseFilePath() {
  return "words." + std::to_string(getpid()) + ".rsp";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  bool ThroughFile = Data[0] & 1;
  llvm::StringRef Text(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  std::vector<std::string> Words = {"talvo"};
  llvm::SmallVector<llvm::StringRef, 16> Lines;
  Text.split(Lines, '\n');
  if (ThroughFile && Lines.size() > 1) {
    static const std::string Path = responseFilePath();
    std::error_code EC;
    {
      llvm::raw_fd_ostream Out(Path, EC);
      if (EC)
        abort();
      Out << Text.substr(Lines.front().size() + 1);
    }
    Words.push_back(Lines.front().str());
    Words.push_back("@" + Path);
  } else {
    for (llvm::StringRef Line : Lines)
      Words.push_back(Line.str());
  }
  std::vector<const char *> Argv;
  for (const std::string &Word : Words)
    Argv.push_back(Word.c_str());
  Argv.push_back(nullptr);

  std::string Errors;
  llvm::raw_string_ostream Err(Errors);
  std::variant<std::unique_ptr<talvo::ParsedArgumentsData>, int> Result =
      talvo::readCommandLine(static_cast<int>(Words.size()), Argv.data(),
                             llvm::nulls(), Err);
  if (int *Status = std::get_if<int>(&Result))
    if (*Status != 0 && Errors.empty())
      abort();
  return 0;
}
