// Inlining Fortran include lines.
#include "frontend/fortran/IncludeInliner.h"

#include "frontend/fortran/FortranInclude.h"
#include "model/FileText.h"
#include "model/Invocation.h"

#include <algorithm>
#include <filesystem>

namespace zq {

namespace {

// Files included within files included within ... at most this deep.
constexpr unsigned MaxDepth = 16;

// The including file's folder is tried before SearchDirs, and the first regular file wins. An
// absolute name is taken as spelled and never searched for. The error_code overloads make a path
// that cannot be examined count as not found instead of throwing.
std::optional<std::string> findFile(const std::string &Name, const std::string &Directory,
                                    const std::vector<std::string> &SearchDirs) {
  std::error_code EC;
  if (Name.empty())
    return std::nullopt;
  if (Name[0] == '/')
    return std::filesystem::is_regular_file(Name, EC) ? std::optional<std::string>(Name)
                                                     : std::nullopt;
  std::vector<std::string> Dirs = {Directory};
  Dirs.insert(Dirs.end(), SearchDirs.begin(), SearchDirs.end());
  for (const std::string &D : Dirs) {
    std::filesystem::path P = std::filesystem::path(D) / Name;
    if (std::filesystem::is_regular_file(P, EC))
      return normalizePath(P.string(), D);
  }
  return std::nullopt;
}

// Builds one InlinedText over a recursive walk: each included file is a nested call of run that
// appends to the same Out. SearchDirs is held by reference, so the caller's vector must outlive
// the object.
class Inliner {
public:
  Inliner(const std::vector<std::string> &SearchDirs, bool FixedForm)
      : SearchDirs(SearchDirs), FixedForm(FixedForm) {}

  void run(std::string_view Text, int File, const std::string &Directory, unsigned Depth,
           std::vector<std::string> &Open) {
    size_t Pos = 0, Copied = 0;
    // Copies the source bytes from Copied up to Upto and notes where they came from. An empty
    // stretch adds no segment, so each segment covers at least one byte and their Out values
    // strictly increase, which origin's binary search relies on.
    auto Copy = [&](size_t Upto) {
      if (Upto > Copied) {
        Out.Segments.push_back({Out.Text.size(), File, Copied});
        Out.Text.append(Text.substr(Copied, Upto - Copied));
      }
      Copied = Upto;
    };
    while (Pos < Text.size()) {
      size_t End = Text.find('\n', Pos);
      size_t Next = End == std::string_view::npos ? Text.size() : End + 1;
      std::optional<FortranIncludeLine> Inc =
          parseFortranIncludeLine(Text.substr(Pos, (End == std::string_view::npos ? Text.size() : End) - Pos),
                                  FixedForm);
      // At the depth limit an include line is not looked up and stays in the text as it is.
      std::optional<std::string> Path =
          Inc && Depth < MaxDepth ? findFile(Inc->Name, Directory, SearchDirs) : std::nullopt;
      // Open holds the included files being read right now, which stops a cycle; a file already
      // finished may be included again.
      std::optional<std::string> Content =
          Path && std::find(Open.begin(), Open.end(), *Path) == Open.end() ? readFileText(*Path)
                                                                            : std::nullopt;
      if (Content) {
        // The include line gives way to the file's text, which ends its own
        // last line.
        Copy(Pos);
        // The index is taken and the entry stored before the recursion, because nested includes
        // append to Files too.
        int Index = static_cast<int>(Out.Files.size());
        InlinedText::IncludedFile F;
        F.Path = *Path;
        F.LineStarts.push_back(0);
        for (size_t I = 0; I < Content->size(); ++I)
          if ((*Content)[I] == '\n')
            F.LineStarts.push_back(I + 1);
        Out.Files.push_back(std::move(F));
        Open.push_back(*Path);
        run(*Content, Index, std::filesystem::path(*Path).parent_path().string(), Depth + 1, Open);
        Open.pop_back();
        // The added line break gets a segment of its own whose source is one past the file's last
        // byte. Without the break, the including text's next line would run on from the file's
        // last one.
        if (!Content->empty() && Content->back() != '\n') {
          Out.Segments.push_back({Out.Text.size(), Index, Content->size()});
          Out.Text.push_back('\n');
        }
        // Skips the include line with its break. With "a", "include 'b'" and "c" on three lines
        // and b holding just "x", "c" lands at byte 4 of the output and its segment points back to
        // source byte 14.
        Copied = Next;
        // Keep the include line's own line break out of the count: the
        // content brought its lines.
      }
      Pos = Next;
    }
    Copy(Text.size());
  }

  InlinedText Out;

private:
  const std::vector<std::string> &SearchDirs;
  bool FixedForm;
};

} // namespace

ZQOpaquePosition InlinedText::origin(uint64_t Offset,
                                     const std::function<ZQOpaquePosition(uint64_t)> &Base) const {
  auto It = std::upper_bound(Segments.begin(), Segments.end(), Offset,
                             [](uint64_t O, const Segment &S) { return O < S.Out; });
  // Only happens when there are no segments at all, since the first one starts at byte 0.
  if (It == Segments.begin())
    return Base(Offset);
  const Segment &S = *std::prev(It);
  uint64_t Source = S.Source + (Offset - S.Out);
  if (S.File < 0)
    return Base(Source);
  const IncludedFile &F = Files[static_cast<size_t>(S.File)];
  auto Line = std::upper_bound(F.LineStarts.begin(), F.LineStarts.end(), Source);
  size_t Index = static_cast<size_t>(Line - F.LineStarts.begin());
  return makePosition(F.Path, static_cast<unsigned>(Index),
                      static_cast<unsigned>(Source - F.LineStarts[Index - 1] + 1), Source);
}

InlinedText inlineIncludes(std::string_view Text, const std::string &Directory,
                           const std::vector<std::string> &SearchDirs, bool FixedForm) {
  Inliner I(SearchDirs, FixedForm);
  std::vector<std::string> Open;
  // File -1 marks the including text's own bytes, whose places origin leaves to Base.
  I.run(Text, -1, Directory, 0, Open);
  return std::move(I.Out);
}

} // namespace zq
