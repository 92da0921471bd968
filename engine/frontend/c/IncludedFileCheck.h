// The files a C or C++ parse would read through its include directives,
// checked before libclang opens any of them: libclang opens and reads
// whatever a directive names, and a named pipe would keep the parse waiting
// for a writer, a device such as /dev/zero would be read without end.
//
// The directives are read as text: "#include", "#include_next" and
// "#import" of a quoted or angled name, "__has_include" and
// "__has_include_next" of one, and quoted or angled names in "#define"
// lines (a directive that names its file through a macro). Each name is
// looked up as the compiler looks it up: quoted names in the directory of
// the file that names them, then in the "-iquote" directories; both kinds in
// the "-I", "-isystem" and "-idirafter" directories, in order; the first
// entry that is there and is not a directory is the file the compiler
// opens. Files found are read in turn. Names found in none of these
// directories are the system's headers, which are not read here.
#ifndef ZQ_FRONTEND_C_INCLUDEDFILECHECK_H
#define ZQ_FRONTEND_C_INCLUDEDFILECHECK_H

#include "model/Invocation.h"

#include <string>

namespace zq {

/// A file that a directive names and that cannot be read as a source.
struct UnreadableInclude {
  /// "cannot read '<path>': <reason>"; empty when every file can be read.
  std::string Message;
  /// The file and line of the directive that names it.
  std::string IncludingFile;
  unsigned Line = 0;
};

/// The first file that the parse of \p MainPath with the options of \p Inv
/// would open through a directive and that is not a regular file of at most
/// MaxFileSize bytes.
UnreadableInclude findUnreadableInclude(const ZQOpaqueInvocation &Inv,
                                        const std::string &MainPath);

} // namespace zq

#endif
