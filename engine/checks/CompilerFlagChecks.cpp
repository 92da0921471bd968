// Remarks on the optimisation flags a file is compiled with: no or a low
// optimisation level (86), flags that let the compiler change
// floating-point results (87). File checks at the file's first line.
#include "checks/CompilerFlagChecks.h"

#include "checks/Detectors.h"

#include <filesystem>

namespace zq {

namespace {

// Drivers that take GCC-style flags (-O2, -ffast-math); MSVC's cl and
// unknown drivers are not judged.
bool gnuStyle(const std::string &Executable) {
  std::string Name = std::filesystem::path(Executable).filename().string();
  for (const char *Driver : {"gcc", "g++", "cc", "c++", "clang", "gfortran", "flang", "icx",
                             "icpx", "ifx", "icc", "icpc", "ifort", "nvc", "nvc++", "nvfortran",
                             "armclang", "armflang", "amdclang", "amdflang"})
    if (Name == Driver || Name.starts_with(std::string(Driver) + "-") ||
        (Name.size() > std::string_view(Driver).size() &&
         Name.ends_with(std::string("-") + Driver)))
      return true;
  return false;
}

struct FlagState {
  std::string Level;     // the last -O flag, empty when there is none
  std::string FastMath;  // the flag that last enabled value-changing math
};

FlagState readFlags(const ZQOpaqueInvocation &Inv) {
  FlagState S;
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view W = Inv.Args[I];
    if (W.starts_with("-O")) {
      S.Level = std::string(W);
      if (W == "-Ofast")
        S.FastMath = "-Ofast";
      else if (S.FastMath == "-Ofast")
        S.FastMath.clear();
    } else if (W == "-ffast-math" || W == "-funsafe-math-optimizations" ||
               W == "-ffp-model=fast" || W == "-ffp-model=aggressive" || W == "-fp-model=fast" ||
               W == "-fp-model=fast=2") {
      S.FastMath = std::string(W);
    } else if (W == "-fp-model" && I + 1 < Inv.Args.size() &&
               Inv.Args[I + 1].starts_with("fast")) {
      S.FastMath = "-fp-model " + Inv.Args[I + 1];
    } else if (W == "-fno-fast-math" || W == "-fno-unsafe-math-optimizations" ||
               W.starts_with("-ffp-model=precise") || W.starts_with("-ffp-model=strict") ||
               W == "-fp-model=precise" || W == "-fp-model=strict" ||
               (W == "-fp-model" && I + 1 < Inv.Args.size() &&
                (Inv.Args[I + 1] == "precise" || Inv.Args[I + 1] == "strict"))) {
      S.FastMath.clear();
    }
  }
  return S;
}

std::shared_ptr<ZQOpaqueCheck> fileRemark(ZQCheckID Id, const std::string &Path,
                                          std::string Suggestion) {
  auto C = std::make_shared<ZQOpaqueCheck>();
  C->Id = Id;
  C->Positions.push_back(makePosition(Path, 1, 1, 0));
  C->Suggestion = std::move(Suggestion);
  return C;
}

} // namespace

std::vector<UnitCheck> compilerFlagChecks(const ZQOpaqueInvocation &Inv,
                                          const TranslationUnit &Unit) {
  std::vector<UnitCheck> Out;
  if (!gnuStyle(Inv.Executable) || Unit.Path.empty())
    return Out;
  FlagState S = readFlags(Inv);
  // -O0, -O1 (-O) and -Og written in the command; -Os and -Oz ask for size
  // on purpose. A command without a level is left alone: compilation
  // databases of configure-only or wrapper builds often leave it out.
  if (S.Level == "-O0" || S.Level == "-O1" || S.Level == "-O" || S.Level == "-Og")
    Out.push_back({fileRemark(CheckRemarkOptimizationLevel, Unit.Path,
                              "The file is compiled with '" + S.Level + "'" +
                                  ": compile it with '-O2' or '-O3' so that the compiler "
                                  "vectorizes and optimises its loops"),
                   UnitCheck::FileLevel});
  if (!S.FastMath.empty())
    Out.push_back({fileRemark(CheckRemarkFastMath, Unit.Path,
                              "'" + S.FastMath +
                                  "' lets the compiler reorder and approximate floating-point "
                                  "operations, which may change the results: drop it, or enable "
                                  "only the relaxations the code tolerates (such as "
                                  "'-fno-math-errno') and check the results"),
                   UnitCheck::FileLevel});
  return Out;
}

} // namespace zq
