// Fortran's INCLUDE lines replaced by the text of the files they name, as
// the compiler reads them, so that declarations and COMMON blocks kept in
// include files belong to the units that include them. Every byte keeps its
// place: in the including text or in the included file.
#ifndef ZQ_FRONTEND_FORTRAN_INCLUDEINLINER_H
#define ZQ_FRONTEND_FORTRAN_INCLUDEINLINER_H

#include "model/Position.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

class InlinedText {
public:
  std::string Text;

  /// The place of a byte of Text: Base for the including text's own bytes.
  ZQOpaquePosition origin(uint64_t Offset,
                          const std::function<ZQOpaquePosition(uint64_t)> &Base) const;

  struct Segment {
    uint64_t Out = 0;       // first byte in Text
    int File = -1;          // -1: the including text; else an index into Files
    uint64_t Source = 0;    // first byte in that text
  };
  struct IncludedFile {
    FilePathRef Path;
    std::vector<uint64_t> LineStarts;
  };
  std::vector<Segment> Segments; // sorted by Out
  std::vector<IncludedFile> Files;
};

/// Inlines the include lines of Text, the content of a file in Directory.
/// Names are searched in the including file's folder, then in SearchDirs;
/// lines that name no file that can be read stay as they are.
InlinedText inlineIncludes(std::string_view Text, const std::string &Directory,
                           const std::vector<std::string> &SearchDirs, bool FixedForm);

} // namespace zq

#endif
