/*
 * Follows the include directives of a source as plain text and stops at the first file they lead
 * to that cannot be read. The command line is turned into directory lists once; then each file
 * taken from a work list is split into the names its directives give, and each name is looked up
 * in those lists. A file found is checked before it is queued, so only the main file and the
 * forced files are opened without a check here. No condition is evaluated, so names under an #if
 * count whichever way it goes.
 */
#include "frontend/c/IncludedFileCheck.h"

#include "model/FileText.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace zq {
namespace {

namespace fs = std::filesystem;

/// The directories the command line adds to the search, by kind.
struct SearchPath {
  std::vector<std::string> Quoted;   // -iquote
  std::vector<std::string> Angled;   // -I, -isystem, -idirafter, in order
  std::vector<std::string> Forced;   // -include, -imacros
};

SearchPath searchPath(const ZQOpaqueInvocation &Inv) {
  SearchPath Out;
  std::string Base = Inv.workingDirectory();
  auto Absolute = [&](std::string_view Dir) {
    fs::path P(Dir);
    return (P.is_relative() ? fs::path(Base) / P : P).string();
  };
  // Kept apart and appended at the end, because -idirafter directories are searched last wherever
  // they stand: "-idirafter a -I b" gives b, then a.
  std::vector<std::string> After;
  struct Option {
    std::string_view Spelling;
    std::vector<std::string> *Into;
  };
  // The first spelling that matches wins, so the form with "=" must come before the one without
  // it; otherwise the value would start with "=".
  const Option Options[] = {{"--include-directory=", &Out.Angled},
                            {"--include-directory", &Out.Angled},
                            {"-iquote", &Out.Quoted},
                            {"-isystem", &Out.Angled},
                            {"-idirafter", &After},
                            {"-include", &Out.Forced},
                            {"-imacros", &Out.Forced},
                            {"-I", &Out.Angled}};
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view A = Inv.Args[I];
    // Without this test "-include-pch" would match "-include" and add a forced file named "-pch".
    if (A == "-I-" || A.starts_with("-include-pch"))
      continue;
    for (const Option &O : Options) {
      if (!A.starts_with(O.Spelling))
        continue;
      std::string_view Value = A.substr(O.Spelling.size());
      // "-Iinc" carries its value; a bare "-I" takes the next argument, and the increment keeps
      // that argument from being read as an option. An option with no value left adds nothing.
      if (Value.empty()) {
        if (O.Spelling.back() == '=' || I + 1 >= Inv.Args.size())
          break;
        Value = Inv.Args[++I];
      }
      O.Into->push_back(Absolute(Value));
      break;
    }
  }
  Out.Angled.insert(Out.Angled.end(), After.begin(), After.end());
  return Out;
}

/// A name a directive gives, and whether it was quoted.
struct NamedFile {
  std::string Name;
  bool Quoted;
  unsigned Line;
};

/// The quoted or angled name at the start of \p S (after spaces), if any.
bool readName(std::string_view &S, std::string &Name, bool &Quoted) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t'))
    S.remove_prefix(1);
  if (S.empty() || (S.front() != '"' && S.front() != '<'))
    return false;
  char Close = S.front() == '"' ? '"' : '>';
  size_t End = S.find(Close, 1);
  if (End == std::string_view::npos || End == 1)
    return false;
  Name = std::string(S.substr(1, End - 1));
  // Keeps comparisons in macro bodies from passing as names: in "a < b && c > d" the text between
  // the signs has spaces.
  if (Close == '>' && Name.find_first_of(" \t<") != std::string::npos)
    return false;
  Quoted = Close == '"';
  S.remove_prefix(End + 1);
  return true;
}

/// The names the directives of \p Text give.
std::vector<NamedFile> namedFiles(std::string_view Text) {
  std::vector<NamedFile> Out;
  unsigned Line = 0;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view L = Text.substr(Start, End - Start);
    unsigned At = ++Line;
    // A directive continued on the next lines with backslashes.
    while (!L.empty() && L.back() == '\\' && End < Text.size()) {
      size_t Next = Text.find('\n', End + 1);
      if (Next == std::string_view::npos)
        Next = Text.size();
      L = Text.substr(Start, Next - Start);
      End = Next;
      ++Line;
    }
    Start = End + 1;
    size_t Hash = L.find_first_not_of(" \t");
    if (Hash == std::string_view::npos || L[Hash] != '#')
      continue;
    std::string_view Rest = L.substr(Hash + 1);
    // A lone "#" makes the search return npos; the minimum turns that into the length, since
    // removing more than the view holds is undefined.
    Rest.remove_prefix(std::min(Rest.find_first_not_of(" \t"), Rest.size()));
    std::string Name;
    bool Quoted = false;
    if (Rest.starts_with("include") || Rest.starts_with("import")) {
      // Skips the rest of the keyword, such as "_next", and also handles a name that follows
      // without a space. A macro name here yields nothing; its file name is picked up from the
      // #define line.
      Rest.remove_prefix(Rest.find_first_of(" \t\"<") == std::string_view::npos
                             ? Rest.size()
                             : Rest.find_first_of(" \t\"<"));
      if (readName(Rest, Name, Quoted))
        Out.push_back({Name, Quoted, At});
      continue;
    }
    if (Rest.starts_with("define")) {
      for (size_t I = 0; I < Rest.size(); ++I) {
        if (Rest[I] != '"' && Rest[I] != '<')
          continue;
        std::string_view From = Rest.substr(I);
        if (readName(From, Name, Quoted)) {
          Out.push_back({Name, Quoted, At});
          I = Rest.size() - From.size() - 1;
        }
      }
      continue;
    }
    for (size_t At2 = Rest.find("__has_include"); At2 != std::string_view::npos;
         At2 = Rest.find("__has_include", At2 + 1)) {
      // 13 is the length of "__has_include".
      std::string_view From = Rest.substr(At2 + 13);
      if (From.starts_with("_next"))
        From.remove_prefix(5);
      From.remove_prefix(std::min(From.find_first_not_of(" \t"), From.size()));
      if (!From.starts_with("("))
        continue;
      From.remove_prefix(1);
      if (readName(From, Name, Quoted))
        Out.push_back({Name, Quoted, At});
    }
  }
  return Out;
}

/// The file the compiler opens for \p Named, a directive of a file in
/// \p IncludingDir: the first entry found that is not a directory; empty
/// when none is (a system header, or a missing file the parse reports).
std::string lookUp(const NamedFile &Named, const std::string &IncludingDir,
                   const SearchPath &Search) {
  // Pipes and devices count as found on purpose: the caller must see them to report them. Links
  // are followed, and an entry whose status cannot be had is passed over.
  auto Candidate = [](const fs::path &P) {
    std::error_code EC;
    fs::file_status Status = fs::status(P, EC);
    return !EC && fs::exists(Status) && !fs::is_directory(Status);
  };
  fs::path Name(Named.Name);
  if (Name.is_absolute())
    return Candidate(Name) ? Name.string() : std::string();
  if (Named.Quoted) {
    if (fs::path P = fs::path(IncludingDir) / Name; Candidate(P))
      return P.string();
    for (const std::string &Dir : Search.Quoted)
      if (fs::path P = fs::path(Dir) / Name; Candidate(P))
        return P.string();
  }
  for (const std::string &Dir : Search.Angled)
    if (fs::path P = fs::path(Dir) / Name; Candidate(P))
      return P.string();
  return {};
}

} // namespace

UnreadableInclude findUnreadableInclude(const ZQOpaqueInvocation &Inv,
                                        const std::string &MainPath) {
  SearchPath Search = searchPath(Inv);
  std::vector<std::string> Pending = {MainPath};
  for (const std::string &Forced : Search.Forced)
    Pending.push_back(Forced);
  // Filled when a path is queued, not when it is read, so headers that name each other by the same
  // paths are read once.
  std::set<std::string> Seen(Pending.begin(), Pending.end());
  while (!Pending.empty()) {
    // The list is a stack: forced files are read before the main file, and the last header found
    // is read next. This order decides which unreadable file is reported first.
    std::string File = std::move(Pending.back());
    Pending.pop_back();
    // The files named first were checked by the caller; a file that cannot
    // be read now is reported by the parse.
    std::optional<std::string> Text = readFileText(File);
    if (!Text)
      continue;
    std::string Dir = fs::path(File).parent_path().string();
    for (const NamedFile &Named : namedFiles(*Text)) {
      std::string Found = lookUp(Named, Dir, Search);
      if (Found.empty() || !Seen.insert(Found).second)
        continue;
      if (std::string Why = unreadableReason(Found); !Why.empty())
        return {"cannot read '" + fs::path(Found).lexically_normal().string() +
                    "': " + Why,
                File, Named.Line};
      Pending.push_back(std::move(Found));
    }
  }
  return {};
}

} // namespace zq
