// Names of the target-compiler kinds and what the library knows of an
// invocation's compiler, its flags and its inputs.
#include "zq/CompilerSupport.h"

#include "model/Invocation.h"
#include "model/Module.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Indexed by SupportedCompilerKind. The names are the executable names the
// kinds are recognised by; the two Apple kinds, which only a version banner
// reveals, and the reserved values have names of their own.
const char *const KindNames[] = {
    "none",      "clang",      "clang++",      "clang-cl",  "appleclang",
    "appleclang++", "flang",   "gcc",          "g++",       "gfortran",
    "icc",       "icpc",       "ifort",        "icx",       "icpx",
    "ifx",       "cl",         "unknown17",    "crayftn",   "unknown19",
    "unknown20", "nvfortran"};

enum Kind : int {
  KindNone = 0,
  KindClangCl = 3,
  KindGcc = 7,
  KindGxx = 8,
  KindGfortran = 9,
  KindIfort = 12,
  KindIfx = 15,
  KindCl = 16,
  KindCrayFtn = 18,
  KindNvfortran = 21,
};

enum SupportLevel : int { SupportNone = 0, SupportPartial = 1, SupportFull = 2 };

int matchName(std::string_view Name) {
  if (Name == "cc")
    return KindGcc;
  if (Name == "c++")
    return KindGxx;
  if (Name == "f95")
    return KindGfortran;
  if (Name == "ftn" || Name == "ftnfe")
    return KindCrayFtn;
  for (int K = 1; K < static_cast<int>(std::size(KindNames)); ++K)
    if (K != 4 && K != 5 && K != 17 && K != 19 && K != 20 && Name == KindNames[K])
      return K;
  return KindNone;
}

/// The kind of an executable from its file name: a ".exe" extension, a
/// version suffix (gcc-12) and a target prefix (x86_64-linux-gnu-gcc) are
/// tolerated.
int kindOfExecutable(std::string_view Path) {
  size_t Slash = Path.find_last_of("/\\");
  std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  if (Name.size() >= 4) {
    std::string Ext(Name.substr(Name.size() - 4));
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    if (Ext == ".exe")
      Name.remove_suffix(4);
  }
  if (int K = matchName(Name))
    return K;
  size_t Tail = Name.size();
  while (Tail > 0 && (std::isdigit(static_cast<unsigned char>(Name[Tail - 1])) ||
                      Name[Tail - 1] == '.'))
    --Tail;
  if (Tail < Name.size()) {
    if (Tail > 0 && Name[Tail - 1] == '-')
      --Tail;
    Name = Name.substr(0, Tail);
    if (int K = matchName(Name))
      return K;
  }
  size_t Dash = Name.rfind('-');
  return Dash == std::string_view::npos ? KindNone : matchName(Name.substr(Dash + 1));
}

bool isClStyle(int K) { return K == KindCl || K == KindClangCl; }

/// Options whose value is the next argument.
bool takesValue(std::string_view A, int K) {
  static constexpr std::array<std::string_view, 20> Separate = {
      "-o", "-I", "-D", "-U", "-include", "-imacros", "-isystem", "-iquote",
      "-idirafter", "-MF", "-MT", "-MQ", "-x", "-Xlinker", "-Xpreprocessor",
      "-Xclang", "-L", "-J", "-module", "-target"};
  if (std::find(Separate.begin(), Separate.end(), A) != Separate.end())
    return true;
  return isClStyle(K) && (A == "/D" || A == "/I" || A == "/U" || A == "/FI");
}

/// Options of the GNU-style drivers (GCC, Clang, the Intel compilers) that
/// the library understands or knows to be harmless for the analysis.
bool isKnownGnuStyleOption(std::string_view A, int K) {
  static constexpr std::array<std::string_view, 43> Prefixes = {
      "-I", "-D", "-U", "-O", "-f", "-m", "-W", "-g", "-std=", "-l", "-L",
      "-isystem", "-iquote", "-idirafter", "-include", "-imacros", "-isysroot",
      "--sysroot", "-x", "-M", "-o", "-J", "-no-", "-print-", "-stdlib=",
      "--target=", "-target", "-march", "-mtune", "-Xlinker", "-Xpreprocessor",
      "-Xclang", "-Wl,", "-Wp,", "-Wa,", "-save-temps", "-dumpdir", "-dumpbase",
      "-rdynamic", "-nostdinc", "-nostdlib", "-static", "-shared"};
  static constexpr std::array<std::string_view, 14> Words = {
      "-c", "-S", "-E", "-v", "-w", "-pthread", "-pedantic", "-pedantic-errors",
      "-pipe", "-ansi", "-cpp", "-nocpp", "-P", "--coverage"};
  if (std::find(Words.begin(), Words.end(), A) != Words.end())
    return true;
  for (std::string_view P : Prefixes)
    if (A.starts_with(P))
      return true;
  // The Intel compilers' own options.
  if (K >= 10 && K <= 15)
    return A.starts_with("-q") || A.starts_with("-x") || A.starts_with("-ax") ||
           A.starts_with("-fp-model") || A == "-module" || A.starts_with("-diag-");
  return false;
}

bool isKnownClOption(std::string_view A) {
  if (A.size() < 2 || (A[0] != '/' && A[0] != '-'))
    return false;
  static constexpr std::array<std::string_view, 24> Prefixes = {
      "O", "D", "U", "I", "c", "W", "EH", "GR", "GS", "Gy", "Gw", "M", "Z",
      "std:", "Fo", "Fe", "Fd", "Fa", "Fi", "FI", "fp:", "arch:", "nologo",
      "openmp"};
  std::string_view Name = A.substr(1);
  for (std::string_view P : Prefixes)
    if (Name.starts_with(P))
      return true;
  return false;
}

bool isInput(const ZQOpaqueInvocation &Inv, std::string_view A) {
  return std::find(Inv.Inputs.begin(), Inv.Inputs.end(), A) != Inv.Inputs.end();
}

int inputSupport(const std::vector<int> &Levels, unsigned Index) {
  if (Index >= Levels.size())
    return SupportNone;
  return std::clamp(Levels[Index], static_cast<int>(SupportNone),
                    static_cast<int>(SupportFull));
}

} // namespace

extern "C" {

const char *libzq_SupportedCompilerKind_getName(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(KindNames)))
    return "unknown";
  return KindNames[kind];
}

int libzq_support_IsCompilerRecognized(ZQOpaqueInvocation *inv) {
  if (!inv || inv->Executable.empty())
    return -1;
  return kindOfExecutable(inv->Executable);
}

int libzq_support_AreRecognizedFlags(ZQOpaqueInvocation *inv) {
  if (!inv)
    return SupportNone;
  int K = kindOfExecutable(inv->Executable);
  if (K == KindNone || K >= 17)
    return SupportNone;
  for (size_t I = 0; I < inv->Args.size(); ++I) {
    std::string_view A = inv->Args[I];
    if (isInput(*inv, A) || A.empty())
      continue;
    bool Known = isClStyle(K) ? isKnownClOption(A) || isKnownGnuStyleOption(A, K)
                              : isKnownGnuStyleOption(A, K);
    if (!Known) {
      // Object files and libraries named on the command line are no flags.
      if (A[0] != '-' && A[0] != '/')
        continue;
      return SupportPartial;
    }
    if (takesValue(A, K))
      ++I;
  }
  return SupportFull;
}

int libzq_support_GetInputSourceSupport(ZQOpaqueModule *m, unsigned inputIndex) {
  return m ? inputSupport(m->InputSourceSupport, inputIndex) : SupportNone;
}

int libzq_support_GetInputIRSupport(ZQOpaqueModule *m, unsigned inputIndex) {
  return m ? inputSupport(m->InputIRSupport, inputIndex) : SupportNone;
}

} // extern "C"
