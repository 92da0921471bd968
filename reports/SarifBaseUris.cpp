/*
 * Finds the common directories of a set of paths and writes file paths as URIs against them.
 * collectSarifBaseUris merges the paths into one tree per root and walks down from each root while
 * the way does not fork. findSarifBase later matches a path against those directories, and
 * makeFileUri builds absolute URIs where no base applies or for a base itself.
 */
#include "reports/SarifBaseUris.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

namespace {

/// A node of the tree of path components.
struct PathNode {
  std::string prefix;
  std::string component;
  unsigned count = 0;
  std::vector<PathNode> children;
};

// The reference is valid only until Nodes grows again. The walk in collectSarifBaseUris keeps to
// this, as it adds children only below the node it stands on.
PathNode &findOrAppend(std::vector<PathNode> &Nodes, StringRef Prefix,
                       StringRef Component) {
  for (PathNode &Node : Nodes)
    if (Node.component == Component)
      return Node;
  Nodes.push_back(PathNode{Prefix.str(), Component.str(), 0, {}});
  return Nodes.back();
}

} // namespace

SarifBaseList collectSarifBaseUris(ArrayRef<std::string> Paths) {
  std::vector<PathNode> Roots;
  for (const std::string &Path : Paths) {
    auto It = sys::path::begin(Path), End = sys::path::end(Path);
    if (It == End)
      continue;
    // The prefix of a node is the path text up to the end of its component.
    auto PrefixOf = [&](StringRef Component) {
      return StringRef(Path).take_front(Component.end() - Path.data());
    };
    PathNode *Node = &findOrAppend(Roots, PrefixOf(*It), *It);
    ++Node->count;
    for (++It; It != End; ++It) {
      Node = &findOrAppend(Node->children, PrefixOf(*It), *It);
      ++Node->count;
    }
  }
  SarifBaseList Bases;
  for (const PathNode &Root : Roots) {
    const PathNode *Node = &Root;
    // Stops at a fork or just above a leaf, since a leaf is a file: /a/b/x.c and /a/b/y.c give
    // /a/b, and so does /a/b/x.c alone.
    while (Node->children.size() == 1 && !Node->children.front().children.empty())
      Node = &Node->children.front();
    Bases.push_back(
        {Node->prefix, formatv("SRCROOT{0}", Bases.size()).str()});
  }
  return Bases;
}

std::optional<std::pair<std::string, const SarifBase *>>
findSarifBase(ArrayRef<SarifBase> Bases, StringRef Path) {
  StringRef Root = sys::path::root_name(Path);
  for (const SarifBase &Base : Bases) {
    if (sys::path::root_name(Base.directory) != Root)
      continue;
    StringRef Directory = Base.directory;
    if (!Path.starts_with(Directory))
      return std::nullopt;
    StringRef Rest = Path.drop_front(Directory.size());
    // A prefix only counts when it ends at a component boundary.
    if (!sys::path::is_separator(Directory.back())) {
      if (Rest.empty() || !sys::path::is_separator(Rest.front()))
        return std::nullopt;
    }
    Rest = Rest.ltrim('/');
    if (Rest.empty())
      return std::nullopt;
    return std::make_pair(percentEncodePath(Rest), &Base);
  }
  return std::nullopt;
}

std::string percentEncodePath(StringRef Path) {
  std::string Encoded;
  Encoded.reserve(Path.size());
  // Unsigned, so that C >> 4 stays within 0 to 15 for bytes above 127.
  for (unsigned char C : Path) {
    if (isAlnum(C) || C == '-' || C == '.' || C == '_' || C == '~' ||
        C == '/') {
      Encoded.push_back(C);
    } else {
      Encoded.push_back('%');
      Encoded.push_back(hexdigit(C >> 4));
      Encoded.push_back(hexdigit(C & 15));
    }
  }
  return Encoded;
}

std::string makeFileUri(StringRef Path, bool IsDirectory) {
  std::string Uri = "file://";
  if (!Path.starts_with("/"))
    Uri += '/';
  Uri += percentEncodePath(Path);
  // Without the final slash, x.c resolved against the base /a/b would become /a/x.c. The root "/"
  // already ends in one.
  if (IsDirectory && !StringRef(Uri).ends_with("/"))
    Uri += '/';
  return Uri;
}

} // namespace talvo
