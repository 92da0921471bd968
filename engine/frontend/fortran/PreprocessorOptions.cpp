// The preprocessor settings of a Fortran compiler command.
#include "frontend/fortran/Preprocessor.h"

#include "frontend/fortran/FixedForm.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zq {

namespace {

// Turns the arguments of a compiler command into the settings for preprocessing one Fortran input,
// and decides whether that input is preprocessed at all. preprocessorOptionsOf first lets
// predefine add the macros of the platform, the driver and the OpenMP or OpenACC flags, then walks
// the arguments once and appends -D and -U entries to the same list. Those user entries therefore
// come after the predefined ones, in the order of the command. Paths are normalised against the
// working directory, which is stored before the walk starts.
PreprocessorOptions::MacroDefinition parseDefine(std::string_view Text) {
  PreprocessorOptions::MacroDefinition M;
  size_t Eq = Text.find('=');
  std::string_view Head = Text.substr(0, Eq);
  // Only the part before '=' is searched for a parenthesis, so A=(1) stays an ordinary macro named
  // A, while MAX(a, b)=a gets the name MAX and the parameters a and b. F()=1 is function-like with
  // an empty list.
  size_t Paren = Head.find('(');
  M.Name = std::string(Head.substr(0, Paren));
  if (Paren != std::string_view::npos) {
    M.FunctionLike = true;
    std::string_view Params = Head.substr(Paren + 1);
    if (!Params.empty() && Params.back() == ')')
      Params.remove_suffix(1);
    while (!Params.empty()) {
      size_t Comma = Params.find(',');
      std::string P(Params.substr(0, Comma));
      P.erase(std::remove_if(P.begin(), P.end(), [](char C) { return C == ' ' || C == '\t'; }),
              P.end());
      if (!P.empty())
        M.Parameters.push_back(P);
      if (Comma == std::string_view::npos)
        break;
      Params.remove_prefix(Comma + 1);
    }
  }
  // -DNAME defines NAME as 1, like the compilers.
  M.Body = Eq == std::string_view::npos ? std::string("1") : std::string(Text.substr(Eq + 1));
  return M;
}

// Whether the last -O option asks for optimisation (-O0 does not).
bool optimizes(const ZQOpaqueInvocation &Inv) {
  bool On = false;
  // Each -O option overrides the one before: -O2 -O0 gives false, -O0 -O gives true.
  for (const std::string &A : Inv.Args)
    if (A.starts_with("-O"))
      On = A != "-O0";
  return On;
}

void define(PreprocessorOptions &O, std::string Name, std::string Body) {
  PreprocessorOptions::MacroDefinition M;
  M.Name = std::move(Name);
  M.Body = std::move(Body);
  O.Macros.push_back(std::move(M));
}

// The platform tests are settled when this code is itself compiled, so those macros describe the
// machine it is built for; the driver's identity and the flags add the rest at run time.
void predefine(const ZQOpaqueInvocation &Inv, PreprocessorOptions &O) {
  // The platform, as every compiler on it reports it.
#if defined(__linux__)
  define(O, "__linux__", "1");
  define(O, "__linux", "1");
  define(O, "__unix__", "1");
  define(O, "__unix", "1");
  define(O, "__ELF__", "1");
#endif
#if defined(__x86_64__)
  define(O, "__x86_64__", "1");
  define(O, "__x86_64", "1");
  define(O, "__amd64__", "1");
  define(O, "__amd64", "1");
#elif defined(__aarch64__)
  define(O, "__aarch64__", "1");
#elif defined(__powerpc64__)
  define(O, "__powerpc64__", "1");
#endif
  define(O, "__LP64__", "1");
  define(O, "_LP64", "1");
  DriverIdentity Driver = identifyDriver(Inv.Executable);
  if (isGnuFortranDriver(Driver.Name)) {
    // Without a version in the driver's name, the version of GNU Fortran
    // that Debian ships.
    std::string Major = "12", Minor = "2", Patch = "0";
    if (!Driver.Version.empty()) {
      // Version 13.2.0 gives Major 13 and Minor 2; a bare 13 has no dot and gives Minor 0. With
      // 13.2 the second find returns npos, and substr cuts the very large count that results to
      // the end of the text.
      std::string_view V = Driver.Version;
      size_t Dot = V.find('.');
      Major = std::string(V.substr(0, Dot));
      Minor = Dot == std::string_view::npos
                  ? std::string(1, '0')
                  : std::string(V.substr(Dot + 1, V.find('.', Dot + 1) - Dot - 1));
    }
    define(O, "__GFORTRAN__", "1");
    define(O, "__GNUC__", Major);
    define(O, "__GNUC_MINOR__", Minor);
    define(O, "__GNUC_PATCHLEVEL__", Patch);
    define(O, "_LANGUAGE_FORTRAN", "1");
    define(O, "__ORDER_LITTLE_ENDIAN__", "1234");
    define(O, "__ORDER_BIG_ENDIAN__", "4321");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    define(O, "__BYTE_ORDER__", "4321");
#else
    define(O, "__BYTE_ORDER__", "1234");
#endif
    define(O, "__SIZEOF_POINTER__", "8");
    if (optimizes(Inv))
      define(O, "__OPTIMIZE__", "1");
  }
  if (compilesOpenMP(Inv))
    define(O, "_OPENMP", "201511");
  if (std::find(Inv.Args.begin(), Inv.Args.end(), "-fopenacc") != Inv.Args.end() ||
      std::find(Inv.Args.begin(), Inv.Args.end(), "-acc") != Inv.Args.end())
    define(O, "_OPENACC", "201711");
}

} // namespace

bool compilesOpenMP(const ZQOpaqueInvocation &Inv) {
  // OpenMP proper (the "-simd" forms enable only its SIMD directives).
  return std::any_of(Inv.Args.begin(), Inv.Args.end(), [](const std::string &A) {
    std::string_view W = A;
    bool Simd = W.size() > 5 && W.substr(W.size() - 5) == "-simd";
    return !Simd && (W == "-fopenmp" || W == "-qopenmp" || W == "-fiopenmp" || W == "-openmp" ||
                     W == "-mp" || W.starts_with("-fopenmp=") || W.starts_with("-mp="));
  });
}

// Three sources decide, weakest first: how the input itself is classified, the last of the -cpp
// and -nocpp style switches, and the last -x language. So -nocpp -x f95-cpp-input gives true, and
// another language such as none leaves the decision to the first two.
bool needsPreprocessing(const ZQOpaqueInvocation &Inv, unsigned Input) {
  bool On = Input < Inv.Inputs.size() && isPreprocessedFortran(Inv.Inputs[Input]);
  std::string_view ForcedLanguage;
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view A = Inv.Args[I];
    if (A == "-cpp" || A == "-fpp" || A == "-Mpreprocess")
      On = true;
    else if (A == "-nocpp" || A == "-nofpp")
      On = false;
    else if (A == "-x" && I + 1 < Inv.Args.size())
      ForcedLanguage = Inv.Args[++I];
    else if (A.starts_with("-x") && A.size() > 2)
      ForcedLanguage = A.substr(2);
  }
  if (ForcedLanguage == "f95-cpp-input" || ForcedLanguage == "f77-cpp-input")
    return true;
  if (ForcedLanguage == "f95" || ForcedLanguage == "f77")
    return false;
  return On;
}

PreprocessorOptions preprocessorOptionsOf(const ZQOpaqueInvocation &Inv, unsigned Input) {
  PreprocessorOptions O;
  O.WorkingDirectory = Inv.workingDirectory();
  predefine(Inv, O);
  O.FixedForm = Input < Inv.Inputs.size() && isFixedForm(Inv, Input);
  std::vector<std::string> AfterDirs;
  std::vector<std::string> SystemDirs;
  auto Path = [&](std::string_view P) { return normalizePath(std::string(P), O.WorkingDirectory); };
  const std::vector<std::string> &A = Inv.Args;
  for (size_t I = 0; I < A.size(); ++I) {
    std::string_view W = A[I];
    // The value of an option given as "-X value" or "-Xvalue".
    auto Value = [&](std::string_view Opt) -> std::optional<std::string_view> {
      // Taking a separate value advances I, so the loop does not read that value as an option of
      // its own. An option at the end of the command yields nullopt and adds nothing.
      if (W == Opt)
        return I + 1 < A.size() ? std::optional<std::string_view>(A[++I]) : std::nullopt;
      if (W.starts_with(Opt) && W.size() > Opt.size())
        return W.substr(Opt.size());
      return std::nullopt;
    };
    // The order of the branches matters: the named -i options must be tried before the general -i
    // test, which would otherwise swallow them.
    if (W == "-include" || W == "-imacros") {
      if (I + 1 < A.size())
        (W == "-include" ? O.ForcedIncludes : O.MacroFiles).push_back(Path(A[++I]));
    } else if (auto V = Value("-iquote"))
      O.QuoteDirs.push_back(Path(*V));
    else if (auto V = Value("-isystem"))
      SystemDirs.push_back(Path(*V));
    else if (auto V = Value("-idirafter"))
      AfterDirs.push_back(Path(*V));
    else if (W.starts_with("-i"))
      continue; // -iprefix, -isysroot, ... are not for Fortran sources
    else if (auto V = Value("-I"))
      O.SearchDirs.push_back(Path(*V));
    else if (auto V = Value("-D"))
      O.Macros.push_back(parseDefine(*V));
    else if (auto V = Value("-U")) {
      // Only Name is set and Body keeps its default, whereas a -D entry always has its Body
      // assigned.
      PreprocessorOptions::MacroDefinition M;
      M.Name = std::string(*V);
      O.Macros.push_back(std::move(M));
    }
  }
  // Search order is by kind first and command order second: -idirafter a -isystem b -I c gives c,
  // b, a.
  O.SearchDirs.insert(O.SearchDirs.end(), SystemDirs.begin(), SystemDirs.end());
  O.SearchDirs.insert(O.SearchDirs.end(), AfterDirs.begin(), AfterDirs.end());
  return O;
}

} // namespace zq
