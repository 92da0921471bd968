#include "support/PathCompare.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include <algorithm>
#include <cstring>

using namespace llvm;

namespace talvo {

namespace {

bool isRelative(StringRef Path) { return !sys::path::is_absolute(Path); }

void makeAbsoluteInPlace(SmallVectorImpl<char> &Path) {
  // Without a readable working directory the path stays relative; the
  // comparison then works on the texts alone.
  (void)sys::fs::make_absolute(Path);
}

/// Step 2 of the comparison: make a lone relative path absolute, then drop
/// the dots of both.
void normalisePair(SmallString<256> &First, SmallString<256> &Second) {
  bool FirstRelative = isRelative(First);
  bool SecondRelative = isRelative(Second);
  if (FirstRelative != SecondRelative) {
    if (FirstRelative)
      makeAbsoluteInPlace(First);
    else
      makeAbsoluteInPlace(Second);
  }
  sys::path::remove_dots(First, /*remove_dot_dot=*/true);
  sys::path::remove_dots(Second, /*remove_dot_dot=*/true);
}

} // namespace

bool isNormalAbsolutePath(StringRef Path) {
  if (!Path.consume_front("/"))
    return false;
  if (Path.empty())
    return true;
  for (;;) {
    size_t Slash = Path.find('/');
    StringRef Part = Path.take_front(Slash);
    if (Part.empty() || Part == "." || Part == "..")
      return false;
    if (Slash == StringRef::npos)
      return true;
    Path = Path.drop_front(Slash + 1);
  }
}

std::string makeAbsolutePath(StringRef Path, StringRef Base) {
  // Most paths are normal already: what the rest would give.
  if (isNormalAbsolutePath(Path))
    return Path.str();
  // So are most inputs of an invocation: a plain relative path in a normal
  // directory, which joined to it needs no dots removed.
  if (!Path.empty() && Path.front() != '/' && isNormalAbsolutePath(Base)) {
    std::string Joined;
    Joined.reserve(Base.size() + 1 + Path.size());
    Joined.append(Base.data(), Base.size());
    if (Joined.back() != '/')
      Joined += '/';
    Joined.append(Path.data(), Path.size());
    if (isNormalAbsolutePath(Joined))
      return Joined;
  }
  SmallString<256> Result(Path);
  if (isRelative(Path)) {
    if (Base.empty()) {
      makeAbsoluteInPlace(Result);
    } else {
      SmallString<256> Joined(Base);
      sys::path::append(Joined, Path);
      Result = Joined;
    }
  }
  sys::path::remove_dots(Result, /*remove_dot_dot=*/true);
  return std::string(Result);
}

PathOrder comparePaths(StringRef First, StringRef Second) {
  if (First == Second)
    return PathOrder::Equal;
  SmallString<256> A(First), B(Second);
  normalisePair(A, B);
  size_t Common = std::min(A.size(), B.size());
  if (int Diff = Common ? std::memcmp(A.data(), B.data(), Common) : 0)
    return Diff < 0 ? PathOrder::Less : PathOrder::Greater;
  if (A.size() == B.size())
    return PathOrder::Equal;
  return A.size() < B.size() ? PathOrder::Less : PathOrder::Greater;
}

bool isPathPrefix(StringRef Prefix, StringRef Path) {
  if (Prefix == Path)
    return true;
  SmallString<256> P(Prefix), Q(Path);
  normalisePair(P, Q);
  auto PI = sys::path::begin(P), PE = sys::path::end(P);
  auto QI = sys::path::begin(Q), QE = sys::path::end(Q);
  for (; PI != PE; ++PI, ++QI) {
    if (QI == QE || *PI != *QI)
      return false;
  }
  return true;
}

std::string resolveAgainstDirectory(StringRef Path, StringRef Base,
                                    StringRef Reference) {
  if (!isRelative(Path) || comparePaths(Reference, Base) == PathOrder::Equal)
    return std::string(Path);
  SmallString<256> Joined(Base);
  sys::path::append(Joined, Path);
  return std::string(Joined);
}

} // namespace talvo
