/*
 * Reads a compiler's kind and version out of the banner it prints. getBannerPattern chooses a
 * regex by kind, parseVersionBanner tries it on one line after another, and for generic banners
 * refineKind corrects the kind from the words before the version. The search ends at the first
 * line whose version parses.
 */
#include "compilers/VersionBanner.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/Twine.h"
#include "llvm/Support/Regex.h"

#include <algorithm>

using namespace llvm;

namespace talvo {

namespace {

using K = SupportedCompilerKind;

// The meaning of the groups depends on the pattern, and parseVersionBanner must match it. The
// default one yields vendor, product and version; the others put the version in group 1, with an
// optional build suffix in group 2 for nvfortran.
const char *getBannerPattern(SupportedCompilerKind Kind) {
  switch (Kind) {
  case K::Cl:
    return "^Microsoft \\(R\\) C/C\\+\\+ Optimizing Compiler Version ([^ ]+)";
  case K::Icx:
  case K::Icpx:
    return "^Intel\\(R\\) oneAPI DPC\\+\\+/C\\+\\+ Compiler ([^\\n ]+)";
  case K::Nvfortran:
    return "^nvfortran ([0-9\\.]+)(-[0-9]+)?";
  default:
    return "^(.+ )?([^ ()]+) [v|V]ersion ([0-9\\.]+)";
  }
}

/// The kind that a generic banner reveals: "Apple clang version" makes the
/// GNU and clang names Apple kinds, "clang version" makes gcc/g++ clang.
SupportedCompilerKind refineKind(SupportedCompilerKind Kind,
                                 StringRef Vendor, StringRef Product) {
  // The vendor group keeps its trailing blank, so "Apple " has six characters.
  if (Vendor.size() == 6 && Vendor.starts_with("Apple")) {
    if (Kind == K::Clang || Kind == K::Gcc)
      return K::AppleClang;
    if (Kind == K::ClangCxx || Kind == K::Gxx)
      return K::AppleClangCxx;
    return Kind;
  }
  if (Product == "clang") {
    if (Kind == K::Gcc)
      return K::Clang;
    if (Kind == K::Gxx)
      return K::ClangCxx;
  }
  return Kind;
}

} // namespace

StringRef getVersionBannerArgument(SupportedCompilerKind Kind) {
  switch (Kind) {
  case K::CrayFtn:
  case K::Nvfortran:
    return "-V";
  case K::Cl:
    return "";
  default:
    return "-v";
  }
}

bool isVersionBannerOnStdout(SupportedCompilerKind Kind) {
  return Kind == K::Nvfortran;
}

std::optional<BannerVersion> parseVersionBanner(SupportedCompilerKind Kind,
                                                StringRef Text,
                                                SupportedCompilerKind *Refined) {
  // The pattern and Generic are fixed from the kind passed in; refining Kind inside the loop does
  // not change them.
  Regex Pattern(getBannerPattern(Kind));
  bool Generic = Kind != K::Cl && Kind != K::Icx && Kind != K::Icpx &&
                 Kind != K::Nvfortran;
  std::optional<BannerVersion> Result;
  while (!Text.empty()) {
    auto [Line, Rest] = Text.split('\n');
    Text = Rest;
    SmallVector<StringRef, 4> Groups;
    if (!Pattern.match(Line, &Groups))
      continue;
    std::string VersionText;
    if (Generic) {
      // Done before the version is parsed, so the refined kind survives a line whose version is
      // rejected.
      Kind = refineKind(Kind, Groups[1], Groups[2]);
      VersionText = Groups[3].str();
    } else if (Kind == K::Nvfortran) {
      VersionText = (Twine(Groups[1]) + Groups[2]).str();
      // A suffix becomes one more version component: "23.1-0" turns into "23.1.0".
      std::replace(VersionText.begin(), VersionText.end(), '-', '.');
    } else {
      VersionText = Groups[1].str();
    }
    VersionTuple Version;
    // tryParse returns true on failure, hence the negation.
    if (!Version.tryParse(VersionText)) {
      Result = BannerVersion{Kind, Version, Line.str()};
      break;
    }
  }
  if (Refined)
    *Refined = Kind;
  return Result;
}

} // namespace talvo
