/*
 * Counts a file's lines of code, with the language taken from the library when the caller names
 * none.
 */
#include "results/ProjectStatistics.h"

#include "support/LineCounting.h"

#include "zq/ModuleConfig.h"

#include "llvm/ADT/SmallString.h"

namespace talvo {

uint32_t countSourceLines(llvm::StringRef Path,
                          std::optional<SourceLanguage> Language) {
  if (!Language) {
    // The copy supplies the terminating null that a StringRef need not have.
    llvm::SmallString<128> Text(Path);
    Language =
        static_cast<SourceLanguage>(libzq_File_getLanguage(Text.c_str()));
  }
  return countFileLinesOfCode(Path, *Language);
}

} // namespace talvo
