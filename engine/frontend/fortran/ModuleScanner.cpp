// Module and use statements of Fortran sources.
#include "frontend/fortran/ModuleScanner.h"
#include "model/FileText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace zq {

namespace {

std::string lower(std::string S) {
  for (char &C : S)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// The statement words of a line: comments and string contents dropped.
std::string codeOf(const std::string &Line) {
  std::string Out;
  char Quote = 0;
  for (char C : Line) {
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      continue;
    }
    if (C == '!')
      break;
    Out.push_back(C);
  }
  return Out;
}

std::vector<std::string> wordsOf(const std::string &Code) {
  std::vector<std::string> Out;
  std::string Cur;
  auto Flush = [&] {
    if (!Cur.empty())
      Out.push_back(lower(Cur));
    Cur.clear();
  };
  for (char C : Code) {
    if (std::isalnum(static_cast<unsigned char>(C)) || C == '_')
      Cur.push_back(C);
    else {
      Flush();
      if (C == ':' || C == ',' || C == ';')
        Out.push_back(std::string(1, C));
    }
  }
  Flush();
  return Out;
}

} // namespace

bool isIntrinsicModule(const std::string &Name) {
  static constexpr std::array<const char *, 8> Names = {
      "iso_fortran_env", "iso_c_binding", "ieee_arithmetic", "ieee_exceptions",
      "ieee_features",   "omp_lib",       "omp_lib_kinds",   "openacc"};
  std::string L = lower(Name);
  return std::find(Names.begin(), Names.end(), L) != Names.end();
}

FortranModules scanFortranModuleText(const std::string &Text) {
  FortranModules Out;
  Out.Readable = true;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    // Fixed-form comment lines ("C" comments read as a first word that no
    // statement has).
    if (!Line.empty() && Line[0] == '*')
      continue;
    std::vector<std::string> W = wordsOf(codeOf(Line));
    for (size_t Start = 0; Start < W.size();) {
      size_t End = std::find(W.begin() + Start, W.end(), ";") - W.begin();
      if (End > Start) {
        const std::string &Head = W[Start];
        if (Head == "module" && End - Start == 2 && W[Start + 1] != "procedure" &&
            W[Start + 1] != "function" && W[Start + 1] != "subroutine") {
          if (std::find(Out.Provides.begin(), Out.Provides.end(), W[Start + 1]) == Out.Provides.end())
            Out.Provides.push_back(W[Start + 1]);
        } else if (Head == "use" && End - Start >= 2) {
          // use name / use, intrinsic :: name / use :: name
          size_t I = Start + 1;
          bool Intrinsic = false;
          while (I < End && (W[I] == "," || W[I] == ":" || W[I] == "intrinsic" ||
                             W[I] == "non_intrinsic")) {
            Intrinsic = Intrinsic || W[I] == "intrinsic";
            ++I;
          }
          if (I < End && !Intrinsic &&
              std::find(Out.Uses.begin(), Out.Uses.end(), W[I]) == Out.Uses.end())
            Out.Uses.push_back(W[I]);
        }
      }
      Start = End + 1;
    }
  }
  return Out;
}

FortranModules scanFortranModules(const std::string &Path) {
  std::optional<std::string> Text = readFileText(Path);
  if (!Text)
    return {};
  return scanFortranModuleText(*Text);
}

} // namespace zq
