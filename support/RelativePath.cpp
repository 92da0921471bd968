/*
 * Rewrites paths as text, asking the system only for the working directory. makeRelativePath
 * brings base and target into clean absolute form, skips the components they share, climbs out of
 * the rest of the base and descends into the rest of the target. It works on copies and assigns
 * Path last, so an early return leaves the caller's path alone.
 */
#include "support/RelativePath.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

std::error_code makeAbsoluteAgainst(SmallVectorImpl<char> &Path,
                                    StringRef Base) {
  if (sys::path::is_absolute(Path))
    return {};
  if (Base.empty())
    return sys::fs::make_absolute(Path);
  SmallString<256> Absolute(Base);
  if (!sys::path::is_absolute(Absolute))
    if (std::error_code EC = sys::fs::make_absolute(Absolute))
      return EC;
  sys::path::append(Absolute, StringRef(Path.data(), Path.size()));
  Path.assign(Absolute.begin(), Absolute.end());
  return {};
}

static std::error_code makeCleanAbsolute(SmallVectorImpl<char> &Path) {
  if (std::error_code EC = makeAbsoluteAgainst(Path, ""))
    return EC;
  // Without this, a ".." left in the base would be counted below as a directory to climb out of.
  sys::path::remove_dots(Path, /*remove_dot_dot=*/true);
  return {};
}

std::error_code makeRelativePath(SmallVectorImpl<char> &Path, StringRef Base) {
  SmallString<256> Target(StringRef(Path.data(), Path.size()));
  SmallString<256> From(Base);
  if (From.empty())
    if (std::error_code EC = sys::fs::current_path(From))
      return EC;
  if (std::error_code EC = makeCleanAbsolute(From))
    return EC;
  if (std::error_code EC = makeCleanAbsolute(Target))
    return EC;
  // No chain of ".." leads from one root name to another, such as between two Windows drives.
  if (sys::path::root_name(From) != sys::path::root_name(Target))
    return std::error_code(EXDEV, std::generic_category());

  StringRef FromRest = sys::path::relative_path(From);
  StringRef TargetRest = sys::path::relative_path(Target);
  auto FromIt = sys::path::begin(FromRest), FromEnd = sys::path::end(FromRest);
  auto TargetIt = sys::path::begin(TargetRest),
       TargetEnd = sys::path::end(TargetRest);
  while (FromIt != FromEnd && TargetIt != TargetEnd && *FromIt == *TargetIt) {
    ++FromIt;
    ++TargetIt;
  }
  // From /a/b/c to /a/d/e.c only "a" is shared: "b" and "c" give two "..", and the result is
  // "../../d/e.c".
  SmallString<256> Result;
  for (; FromIt != FromEnd; ++FromIt)
    sys::path::append(Result, "..");
  for (; TargetIt != TargetEnd; ++TargetIt)
    sys::path::append(Result, *TargetIt);
  if (Result.empty())
    Result = ".";
  Path.assign(Result.begin(), Result.end());
  return {};
}

} // namespace talvo
