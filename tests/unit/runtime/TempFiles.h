// Files written for a test and removed at its end.
#ifndef TALVO_TESTS_RUNTIME_TEMPFILES_H
#define TALVO_TESTS_RUNTIME_TEMPFILES_H

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <string>

namespace talvo::testutil {

// The directory is made on construction and removed with its contents on destruction, so the paths
// handed out are good only while the object lives.
class TempDir {
public:
  TempDir() {
    EXPECT_FALSE(llvm::sys::fs::createUniqueDirectory("talvo-test", Path));
  }
  ~TempDir() { llvm::sys::fs::remove_directories(Path); }

  std::string path() const { return std::string(Path.str()); }

  // An existing file is replaced, and missing subdirectories are not created. The stream closes on
  // return, so the content is written out before the caller uses the path.
  std::string write(llvm::StringRef Name, llvm::StringRef Content) const {
    llvm::SmallString<128> File(Path);
    llvm::sys::path::append(File, Name);
    std::error_code EC;
    llvm::raw_fd_ostream OS(File, EC);
    EXPECT_FALSE(EC) << EC.message();
    OS << Content;
    return std::string(File.str());
  }

private:
  llvm::SmallString<128> Path;
};

} // namespace talvo::testutil

#endif
