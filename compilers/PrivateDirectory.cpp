#include "compilers/PrivateDirectory.h"

#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo {

std::error_code createPrivateDirectory(StringRef Prefix,
                                       SmallVectorImpl<char> &Path) {
  std::error_code EC;
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    sys::fs::createUniquePath(Prefix + "-%%%%%%", Path, /*MakeAbsolute=*/true);
    EC = sys::fs::create_directory(Path, /*IgnoreExisting=*/false,
                                   sys::fs::perms::owner_all);
    if (EC != std::errc::file_exists)
      return EC;
  }
  return EC;
}

PrivateDirectory::~PrivateDirectory() {
  if (!path.empty())
    sys::fs::remove_directories(path);
}

StringRef PrivateDirectory::get() {
  if (!tried) {
    tried = true;
    if (createPrivateDirectory(prefix, path))
      path.clear();
  }
  return path;
}

} // namespace talvo
