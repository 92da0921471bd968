/*
 * Decides whether a file is skipped by testing its absolute path against the patterns of the
 * nearest ignore file. isPathIgnored() normalizes the path, has loadPatterns() search upwards when
 * the folder differs from the last one, and turns each pattern into a glob over full paths.
 * matchGlob() hands that glob to matchFrom(), which walks pattern and path side by side and leaves
 * stars to matchStars(); the two call each other to try different star lengths.
 */
#include "format/files/IgnoreFile.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"

#include <string>
#include <vector>

using namespace llvm;

namespace talvo::format {
namespace {

constexpr StringLiteral PatternLineBlanks = " \t\n\v\f\r";
constexpr StringLiteral IgnoreFileName = ".talvo-format-ignore";

/// The result of the last search for an ignore file: consecutive files of
/// one folder share it.
struct IgnoreCache {
  std::string directory;
  bool valid = false;
  /// Empty: no ignore file above `directory`.
  std::string ignoreDirectory;
  std::vector<std::string> patterns;
};

IgnoreCache &getIgnoreCache() {
  static IgnoreCache Cache;
  return Cache;
}

void loadPatterns(StringRef Directory, IgnoreCache &Cache) {
  Cache.ignoreDirectory.clear();
  Cache.patterns.clear();
  SmallString<256> Folder(Directory);
  while (true) {
    SmallString<256> Candidate(Folder);
    sys::path::append(Candidate, sys::path::Style::posix, IgnoreFileName);
    if (sys::fs::is_regular_file(Candidate)) {
      ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer =
          MemoryBuffer::getFile(Candidate, /*IsText=*/true);
      // A file that cannot be read ends the search as well. ignoreDirectory is still empty then,
      // so the folder counts as having no ignore file.
      if (!Buffer)
        return;
      Cache.ignoreDirectory = Folder.str().str();
      SmallVector<StringRef, 16> Lines;
      (*Buffer)->getBuffer().split(Lines, '\n');
      for (StringRef Line : Lines) {
        Line = Line.trim(PatternLineBlanks);
        if (!Line.empty() && !Line.starts_with("#"))
          Cache.patterns.push_back(Line.str());
      }
      return;
    }
    StringRef Parent = sys::path::parent_path(Folder, sys::path::Style::posix);
    if (Parent.empty() || Parent == Folder)
      return;
    Folder = Parent;
  }
}

bool matchFrom(StringRef P, size_t I, StringRef S, size_t J);

/// A bracket expression at \p I; its closing "]" or none when the "[" is
/// an ordinary character.
std::optional<size_t> findBracketEnd(StringRef P, size_t I) {
  // At least one character must stand between the brackets, not counting a "!" at the pattern's
  // end, and no slash may come before the "]": in "[]", "[!]" and "[a/b]" the "[" is an ordinary
  // character.
  size_t Following = P.size() - I - 1;
  if (Following < 2 || (Following == 2 && P[I + 1] == '!'))
    return std::nullopt;
  size_t Close = P.find_first_of("]/", I + 1);
  if (Close == StringRef::npos || P[Close] != ']' || Close == I + 1)
    return std::nullopt;
  return Close;
}

bool matchesSet(StringRef Set, char C) {
  for (size_t Q = 0; Q < Set.size();) {
    signed char Low = Set[Q];
    // A "-" makes a range only with a character on both sides: "a-c-" is the range from a to c and
    // then a plain "-".
    if (Q + 2 < Set.size() && Set[Q + 1] == '-') {
      signed char High = Set[Q + 2];
      if (Low <= static_cast<signed char>(C) &&
          static_cast<signed char>(C) <= High)
        return true;
      Q += 3;
      continue;
    }
    if (Low == static_cast<signed char>(C))
      return true;
    ++Q;
  }
  return false;
}

bool matchStars(StringRef P, size_t &I, StringRef S, size_t &J,
                std::optional<bool> &Answer) {
  size_t RunStart = I;
  while (I < P.size() && P[I] == '*')
    ++I;
  bool Globstar =
      I - RunStart == 2 && (RunStart == 0 || P[RunStart - 1] == '/');
  size_t K = S.find('/', J);
  if (I == P.size())
    return Answer = Globstar || K == StringRef::npos, true;
  if (P[I] == '\\' && I + 1 == P.size())
    return Answer = false, true;
  bool EscapedSlash = P[I] == '\\' && P[I + 1] == '/';
  if (P[I] != '/' && !EscapedSlash) {
    // The stars may take any number of characters, none included, but not the next slash, so each
    // start within this component is tried.
    size_t Stop = K == StringRef::npos ? S.size() : K;
    for (size_t Start = J; Start < Stop; ++Start)
      if (matchFrom(P, I, S, Start))
        return Answer = true, true;
    return Answer = false, true;
  }
  if (!Globstar || EscapedSlash) {
    if (K == StringRef::npos)
      return Answer = false, true;
    J = K;
    return false;
  }
  ++I;
  if (I == P.size())
    return Answer = S.ends_with("/"), true;
  for (size_t Start = J; Start <= S.size(); ++Start)
    if (matchFrom(P, I, S, Start))
      return Answer = true, true;
  return Answer = false, true;
}

bool matchFrom(StringRef P, size_t I, StringRef S, size_t J) {
  while (J < S.size()) {
    if (I >= P.size())
      return false;
    char C = P[I];
    if (C == '\\') {
      if (I + 1 >= P.size() || P[I + 1] != S[J])
        return false;
      I += 2;
      ++J;
    } else if (C == '?') {
      if (S[J] == '/')
        return false;
      ++I;
      ++J;
    } else if (C == '*') {
      std::optional<bool> Answer;
      if (matchStars(P, I, S, J, Answer))
        return *Answer;
    } else if (std::optional<size_t> Close =
                   C == '[' ? findBracketEnd(P, I) : std::nullopt) {
      // Checked before the set, since a negated one such as "[!a]" would accept the slash.
      if (S[J] == '/')
        return false;
      StringRef Set = P.slice(I + 1, *Close);
      bool Negated = Set.consume_front("!");
      if (matchesSet(Set, S[J]) == Negated)
        return false;
      I = *Close + 1;
      ++J;
    } else {
      if (C != S[J])
        return false;
      ++I;
      ++J;
    }
  }
  return P.drop_front(std::min(I, P.size())).find_first_not_of('*') ==
         StringRef::npos;
}

} // namespace

bool matchGlob(StringRef Pattern, StringRef Path) {
  if (Pattern.empty() || Path.empty())
    return Pattern.empty() && Path.empty();
  char Last = Pattern.back();
  // A cheap way out before any backtracking: a pattern that ends in an ordinary character needs a
  // path with the same last one.
  if (!StringRef("?*]").contains(Last) && Last != Path.back())
    return false;
  return matchFrom(Pattern, 0, Path, 0);
}

bool isPathIgnored(StringRef Path) {
  sys::fs::file_status Status;
  if (sys::fs::status(Path, Status, /*Follow=*/true) ||
      Status.type() != sys::fs::file_type::regular_file)
    return false;
  SmallString<256> Absolute(Path);
  if (sys::fs::make_absolute(Absolute))
    return false;
  // Paths are compared as text, so "./a.f" and "b/../a.f" must first become the same path.
  // Symbolic links are not resolved here: patterns see the link's own name.
  sys::path::remove_dots(Absolute, /*remove_dot_dot=*/true,
                         sys::path::Style::posix);
  StringRef Directory = sys::path::parent_path(Absolute, sys::path::Style::posix);

  IgnoreCache &Cache = getIgnoreCache();
  if (!Cache.valid || Cache.directory != Directory) {
    Cache.directory = Directory.str();
    Cache.valid = true;
    loadPatterns(Directory, Cache);
  }
  if (Cache.ignoreDirectory.empty())
    return false;

  for (StringRef Pattern : Cache.patterns) {
    bool Negated = Pattern.consume_front("!");
    Pattern = Pattern.ltrim(PatternLineBlanks);
    if (Pattern.empty())
      continue;
    SmallString<256> Full;
    if (Pattern.starts_with("/")) {
      Full = Pattern;
    } else {
      Full = Cache.ignoreDirectory;
      Full += '/';
      Full += Pattern;
      sys::path::remove_dots(Full, /*remove_dot_dot=*/true,
                             sys::path::Style::posix);
    }
    if (matchGlob(Full, Absolute) != Negated)
      return true;
  }
  return false;
}

} // namespace talvo::format
