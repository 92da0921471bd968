// Compiler commands: inputs, languages and flags.
#include "model/Invocation.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zq {

namespace {

// Both separators count, so a Windows path is cut down to its program name as well.
std::string_view baseName(std::string_view Path) {
  size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
}

// Options whose value is the next word.
bool takesSeparateValue(std::string_view Arg) {
  // Only whole words match: "-I dir" takes two words, while "-Idir" is one and needs no skipping.
  // An option missing here would have its value examined as a possible input, as "a.c" would be in
  // "-MF a.c".
  static constexpr std::array<std::string_view, 30> Opts = {
      "-o",         "-I",          "-D",        "-U",          "-include", "-imacros",
      "-isystem",   "-iquote",     "-idirafter", "-MF",        "-MT",      "-MQ",
      "-x",         "-Xlinker",    "-Xpreprocessor", "-Xassembler", "-Xclang", "-L",
      "-arch",      "-target",     "-isysroot", "-J",          "-module",  "-aux-info",
      "-T",         "-u",          "-z",        "-e",          "-iprefix", "-iwithprefix"};
  return std::find(Opts.begin(), Opts.end(), Arg) != Opts.end();
}

Language languageOfOption(std::string_view X) {
  if (X == "c" || X == "cpp-output")
    return LangC;
  if (X == "c++" || X == "c++-cpp-output")
    return LangCxx;
  if (X == "f77" || X == "f95" || X == "f77-cpp-input" || X == "f95-cpp-input")
    return LangFortran;
  // Other names, "none" among them, give LangOther, which in parseInvocation hands the choice back
  // to each input's path.
  return LangOther;
}

bool isObjectOrLibrary(std::string_view Path) {
  for (std::string_view Ext : {".o", ".obj", ".a", ".so", ".lib", ".dylib"})
    if (Path.size() > Ext.size() && Path.substr(Path.size() - Ext.size()) == Ext)
      return true;
  // Versioned shared libraries, such as "libm.so.6", do not end in a listed extension.
  return Path.find(".so.") != std::string_view::npos;
}

// Takes a trailing version off a driver's name ("gcc-12", "clang++-19",
// "gfortran-12.2") and returns it; empty when there is none.
std::string takeVersion(std::string &Name) {
  size_t Dash = Name.find_last_of('-');
  // A dash at the very end is refused explicitly, because all_of holds for an empty range.
  // "flang-new" keeps its name, since "new" is not made of digits and dots.
  if (Dash == std::string::npos || Dash + 1 == Name.size() ||
      !std::all_of(Name.begin() + Dash + 1, Name.end(),
                   [](char C) { return std::isdigit(static_cast<unsigned char>(C)) || C == '.'; }))
    return {};
  std::string Version = Name.substr(Dash + 1);
  Name.resize(Dash);
  return Version;
}

// Strips ".exe" and a trailing version.
std::string driverName(std::string_view Executable) {
  std::string Name(baseName(Executable));
  // The extension has to go first, as a version is only recognised at the end: "gcc-12.exe"
  // becomes "gcc-12", then "gcc".
  if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".exe") == 0)
    Name.resize(Name.size() - 4);
  takeVersion(Name);
  return Name;
}

constexpr std::array<std::string_view, 52> KnownDrivers = {
    "cc",       "c++",       "gcc",      "g++",       "clang",     "clang++",  "clang-cl",
    "gfortran", "f77",       "f90",      "f95",       "flang",     "flang-new", "icc",
    "icpc",     "ifort",     "icx",      "icpx",      "ifx",       "cl",       "nvc",
    "nvc++",    "nvcc",      "pgcc",     "pgc++",     "pgfortran", "nvfortran", "crayftn",
    "ftn",      "CC",        "mpicc",    "mpicxx",    "mpic++",    "mpiCC",    "mpif77",
    "mpif90",   "mpifort",   "armclang", "armclang++", "armflang", "xlc",      "xlc++",
    "xlf",      "xlf90",     "amdclang", "amdclang++", "amdflang", "craycc",   "crayCC",
    "mpiicc",   "mpiicpc",   "mpiifort"};

bool isKnownDriver(std::string_view Name) {
  return std::find(KnownDrivers.begin(), KnownDrivers.end(), Name) != KnownDrivers.end();
}

// Works on names that may still carry a target prefix, which is why most marks are searched for
// anywhere in the name. Fortran is tested first, and C is what remains.
Language driverLanguage(std::string_view Name) {
  static constexpr std::array<std::string_view, 7> FortranMarks = {"fortran", "f77", "f90", "f95",
                                                                   "flang", "ftn",  "ifort"};
  for (std::string_view M : FortranMarks)
    if (Name.find(M) != std::string_view::npos)
      return LangFortran;
  if (Name == "ifx" || Name.substr(0, 3) == "xlf")
    return LangFortran;
  if (Name.find("++") != std::string_view::npos || Name == "CC" || Name == "mpiCC" ||
      Name == "icpc" || Name == "icpx" || Name == "mpicxx" || Name == "crayCC" ||
      Name == "mpiicpc")
    return LangCxx;
  return LangC;
}

} // namespace

bool isCompilerDriver(const std::string &Executable) {
  std::string Name = driverName(Executable);
  // The whole name comes before the part after the last dash, because some known names contain a
  // dash: "flang-new" would be cut to "new" and not be found.
  if (isKnownDriver(Name))
    return true;
  // Target prefixes: "x86_64-linux-gnu-gcc", "aarch64-none-elf-g++".
  size_t Dash = Name.find_last_of('-');
  return Dash != std::string::npos && isKnownDriver(std::string_view(Name).substr(Dash + 1));
}

bool isNormalAbsolutePath(std::string_view Path) {
  if (Path.empty() || Path.front() != '/')
    return false;
  if (Path.size() == 1)
    return true;
  // The bound is inclusive so that a trailing slash shows up as an empty last part. For "/a/" the
  // second round starts at 3, the size of the path, and refuses it; for "/a" the next start, 3, is
  // past the size 2 and the loop ends.
  for (size_t Start = 1; Start <= Path.size();) {
    size_t End = std::min(Path.find('/', Start), Path.size());
    std::string_view Part = Path.substr(Start, End - Start);
    if (Part.empty() || Part == "." || Part == "..")
      return false;
    Start = End + 1;
  }
  return true;
}

// The result is absolute only when Path or Base is. The shortcuts look at the text alone; only a
// path with ".." that gets past them makes the function ask the file system.
std::string normalizePath(const std::string &Path, const std::string &Base) {
  // Most paths (every position of a model, every path the tool hands back)
  // are normal already; they are what the slow way below would give.
  if (isNormalAbsolutePath(Path))
    return Path;
  // So are most inputs joined to their normal directory: a plain relative
  // path needs no component removed.
  if (!Path.empty() && Path.front() != '/' && isNormalAbsolutePath(Base)) {
    std::string Joined;
    Joined.reserve(Base.size() + 1 + Path.size());
    Joined += Base;
    if (Joined.back() != '/')
      Joined += '/';
    Joined += Path;
    if (isNormalAbsolutePath(Joined))
      return Joined;
  }
  std::filesystem::path P(Path);
  if (P.is_relative())
    P = std::filesystem::path(Base) / P;
  std::filesystem::path Lexical = P.lexically_normal();
  // "dir/.." only means the parent of dir when dir is no symbolic link
  // ("/lib/gcc/../../include" is "/usr/include" where /lib links to
  // /usr/lib); otherwise the file system says where the path leads.
  if (Path.find("..") != std::string::npos) {
    std::error_code EC;
    // EC is tested after the call that sets it. If the two paths cannot be compared, or the real
    // one cannot be resolved, the lexical form stands.
    if (!std::filesystem::equivalent(P, Lexical, EC) && !EC) {
      std::filesystem::path Resolved = std::filesystem::weakly_canonical(P, EC);
      if (!EC)
        Lexical = Resolved;
    }
  }
  std::string Out = Lexical.string();
  // lexically_normal keeps a trailing slash, which isNormalAbsolutePath would refuse. The root "/"
  // keeps its only character.
  if (Out.size() > 1 && Out.back() == '/')
    Out.pop_back();
  return Out;
}

// Goes through the words once, consuming options together with their values, and keeps what is
// left when it has a known language. Inputs, InputLanguages and InputHandles end up with the same
// length and order, so one index serves all three.
std::unique_ptr<ZQOpaqueInvocation>
parseInvocation(const std::vector<std::string> &Words,
                const std::optional<std::string> &Directory) {
  if (Words.empty() || !isCompilerDriver(Words[0]))
    return nullptr;
  auto Inv = std::make_unique<ZQOpaqueInvocation>();
  Inv->Executable = Words[0];
  Inv->Args.assign(Words.begin() + 1, Words.end());
  Inv->Directory = Directory;
  Language Forced = LangOther;
  bool SawObject = false;
  for (size_t I = 1; I < Words.size(); ++I) {
    std::string_view W = Words[I];
    // The language holds for every later input until the next -x, as in "-x c++ a.h b.h". This
    // must come before the general skipping of values, which also lists -x and would lose the
    // language.
    if (W == "-x" && I + 1 < Words.size()) {
      Forced = languageOfOption(Words[++I]);
      continue;
    }
    // The joined form, "-xc++". Words such as "-xHost" name no language and fall through to the
    // test for a leading dash.
    if (W.starts_with("-x") && W.size() > 2 && W.find('=') == std::string_view::npos &&
        languageOfOption(W.substr(2)) != LangOther) {
      Forced = languageOfOption(W.substr(2));
      continue;
    }
    if (takesSeparateValue(W)) {
      ++I;
      continue;
    }
    // For a driver whose name starts with "cl", a word whose only slash is the first, such as
    // "/O2", is an option. "/src/a.c" has a second slash and goes on as a possible input.
    if (W.empty() || W[0] == '-' || (W[0] == '/' && W.size() > 1 && W.find('/', 1) == std::string_view::npos &&
                                     baseName(Words[0]).substr(0, 2) == "cl"))
      continue;
    // Tested before the language, so that a forced -x does not turn an object file into a source
    // input.
    if (isObjectOrLibrary(W)) {
      SawObject = true;
      continue;
    }
    Language L = Forced != LangOther ? Forced : languageOfPath(W);
    if (L == LangOther)
      continue;
    Inv->Inputs.emplace_back(W);
    Inv->InputLanguages.push_back(L);
  }
  // A command with neither inputs nor objects, such as "gcc --version", still gives an invocation,
  // one without inputs.
  if (Inv->Inputs.empty() && SawObject)
    return nullptr;
  // The first input decides for the whole command; the driver's name counts only when there is
  // none.
  Inv->Lang = Inv->InputLanguages.empty() ? driverLanguage(driverName(Words[0]))
                                          : Inv->InputLanguages.front();
  if (Inv->Directory)
    Inv->DirectoryHandle = LentString(*Inv->Directory);
  for (const std::string &Input : Inv->Inputs)
    Inv->InputHandles.emplace_back(Input);
  return Inv;
}

// Returns the matching words unchanged and does not resolve conflicts: "-O2 -O3" gives both.
std::vector<std::string> optimizationFlags(const ZQOpaqueInvocation &Inv, int Kind) {
  std::vector<std::string> Out;
  bool Intel = Kind >= 10 && Kind <= 15;
  bool MSVC = Kind == 3 || Kind == 16;
  for (const std::string &A : Inv.Args) {
    std::string_view W = A;
    bool Take = W.starts_with("-O") || W == "-ffast-math" || W == "-fno-fast-math" ||
                W.starts_with("-ffp-model=") || W.starts_with("-ffp-contract=") ||
                W.starts_with("-march=") || W.starts_with("-mtune=") ||
                W.starts_with("-mcpu=") || W == "-funroll-loops" || W == "-fno-unroll-loops" ||
                W == "-ftree-vectorize" || W == "-fno-tree-vectorize" || W == "-fvectorize" ||
                W == "-fno-vectorize" || W == "-fno-math-errno" || W == "-funsafe-math-optimizations";
    if (Intel)
      Take = Take || (W.starts_with("-x") && W.size() > 2) || W.starts_with("-ax") ||
             W.starts_with("-fp-model");
    if (MSVC)
      Take = Take || W.starts_with("/O") || W.starts_with("/fp:") || W.starts_with("/arch:");
    if (Take)
      Out.push_back(A);
  }
  return Out;
}

bool enablesOpenMPSimd(const ZQOpaqueInvocation &Inv) {
  for (const std::string &A : Inv.Args) {
    std::string_view W = A;
    if (W == "-fopenmp" || W == "-fopenmp-simd" || W == "-qopenmp" || W == "-qopenmp-simd" ||
        W == "-fiopenmp" || W == "-fiopenmp-simd" || W == "-openmp" || W == "-mp" ||
        W.starts_with("-fopenmp=") || W.starts_with("/openmp") || W.starts_with("/Qopenmp"))
      return true;
  }
  return false;
}

DriverIdentity identifyDriver(std::string_view Executable) {
  std::string Name(baseName(Executable));
  DriverIdentity Out;
  // The version has to go before the prefix is cut: the last dash of "gcc-12" would otherwise make
  // "12" the name.
  Out.Version = takeVersion(Name);
  size_t Dash = Name.find_last_of('-');
  Out.Name = Dash == std::string::npos ? Name : Name.substr(Dash + 1);
  return Out;
}

bool isGnuFortranDriver(std::string_view Name) {
  static constexpr std::string_view Names[] = {"gfortran", "f77",    "f90",    "f95",
                                               "mpif77",   "mpif90", "mpifort"};
  return std::find(std::begin(Names), std::end(Names), Name) != std::end(Names);
}

bool compilesWithGnuFortran(const ZQOpaqueInvocation &Inv) {
  return isGnuFortranDriver(identifyDriver(Inv.Executable).Name);
}

} // namespace zq

std::string ZQOpaqueInvocation::workingDirectory() const {
  // An empty directory counts as absent. A relative one is resolved against the directory of this
  // process.
  if (Directory && !Directory->empty())
    return zq::isNormalAbsolutePath(*Directory)
               ? *Directory
               : zq::normalizePath(*Directory, std::filesystem::current_path().string());
  // With an error code, a failure to find the current directory gives an empty string instead of
  // an exception.
  std::error_code EC;
  return std::filesystem::current_path(EC).string();
}

std::string ZQOpaqueInvocation::inputPath(unsigned I) const {
  // at() throws std::out_of_range for an index past the last input.
  const std::string &Input = Inputs.at(I);
  return zq::isNormalAbsolutePath(Input) ? Input : zq::normalizePath(Input, workingDirectory());
}
