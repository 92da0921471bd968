// The preprocessing step of Fortran sources (.F, .F90, .FPP, ... and any
// source compiled with -cpp/-fpp): the C preprocessor in the traditional,
// Fortran-friendly mode that the compilers use. Macros are never expanded in
// Fortran comments or character literals, and lines that conditionals skip
// (and the directive lines themselves) become empty lines, so that every
// line of the main file keeps its line number (an #include line becomes an
// empty line followed by the included text). Every byte of the output maps
// back to the file, line and column it came from: read positions through
// PreprocessedSource::originOf, never from the output's own lines.
#ifndef ZQ_FRONTEND_FORTRAN_PREPROCESSOR_H
#define ZQ_FRONTEND_FORTRAN_PREPROCESSOR_H

#include "model/Invocation.h"
#include "model/Message.h"
#include "model/Position.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

/// What the preprocessor takes from a compiler command.
struct PreprocessorOptions {
  struct MacroDefinition {
    std::string Name;
    std::optional<std::string> Body; // absent: -U (undefine)
    std::vector<std::string> Parameters;
    bool FunctionLike = false;
  };
  /// -D and -U in command-line order, after the predefined macros.
  std::vector<MacroDefinition> Macros;
  /// Search folders, absolute: -iquote (for "..." only), then -I, -isystem,
  /// -idirafter (for "..." and <...>).
  std::vector<std::string> QuoteDirs;
  std::vector<std::string> SearchDirs;
  /// -imacros files, absolute: read before the main file for their macros
  /// only (their text is left out).
  std::vector<std::string> MacroFiles;
  /// -include files, absolute, read before the main file.
  std::vector<std::string> ForcedIncludes;
  /// Fixed-form source (.F, .FOR, .FPP, -ffixed-form): a "C", "c" or "*" in
  /// column 1 starts a comment line.
  bool FixedForm = false;
  /// The folder that relative paths of the command are resolved against.
  std::string WorkingDirectory;
  /// False: the text passes unchanged (no directives, no macros); only its
  /// Fortran "include" lines are resolved.
  bool Preprocess = true;
};

/// Where one run of output bytes came from. Within a run that is a copy of
/// the source, output offset k maps to source offset SourceOffset + k; every
/// byte of a macro expansion maps to the start of the macro's name.
struct PreprocessedRun {
  uint64_t OutputOffset = 0;
  unsigned File = 0; // index into PreprocessedSource::Files
  uint64_t SourceOffset = 0;
  unsigned Line = 1;   // 1-based
  unsigned Column = 1; // 1-based, in bytes
  bool Expansion = false;
};

struct PreprocessedSource {
  std::string Text;
  /// Files[0] is the main file; then every file read, in order of first read.
  std::vector<FilePathRef> Files;
  /// Every file the source includes (#include, -include and Fortran
  /// "include" lines, transitively), absolute, in order of first inclusion,
  /// without duplicates.
  std::vector<std::string> Includes;
  /// Those of Includes that Fortran "include" lines name (the compiler reads
  /// them as they are, after preprocessing).
  std::vector<std::string> FortranIncludes;
  /// #error, #warning, missing includes, malformed directives, ...
  std::vector<ZQOpaqueMessage> Messages;
  /// Sorted by OutputOffset; the first starts at 0.
  std::vector<PreprocessedRun> Runs;
  /// The offsets at which the lines of each file start, by file index.
  std::vector<std::vector<uint64_t>> LineStarts;

  /// Whether an error (not only warnings) was reported.
  bool hasErrors() const;
  /// The original place of output byte Offset (the end of the text maps to
  /// the end of the last run); invalid when there is no text.
  ZQOpaquePosition originOf(uint64_t OutputOffset) const;
};

/// Whether input Input of the command goes through the preprocessor: by its
/// extension (.F, .F90, .fpp, ...), by -cpp/-fpp or -x f95-cpp-input; -nocpp
/// and -nofpp turn it off.
bool needsPreprocessing(const ZQOpaqueInvocation &Inv, unsigned Input);

/// Whether the command compiles OpenMP (-fopenmp and the like), which
/// defines _OPENMP and makes "!$" conditional lines code.
bool compilesOpenMP(const ZQOpaqueInvocation &Inv);

/// The preprocessor settings of a command: its -D, -U, -I, -include,
/// -iquote, -isystem, -idirafter, its source form, and the macros that its
/// compiler predefines (__GFORTRAN__, __GNUC__, ... for gfortran-like
/// drivers; _OPENMP with OpenMP; the platform's __linux__, __x86_64__, ...).
PreprocessorOptions preprocessorOptionsOf(const ZQOpaqueInvocation &Inv, unsigned Input);

/// Preprocesses the file at Path (absolute). A file that cannot be read
/// gives an empty text and a fatal message.
PreprocessedSource preprocessFile(const std::string &Path, const PreprocessorOptions &Options);

/// Preprocesses Text as the content of the file Path.
PreprocessedSource preprocessText(const std::string &Text, const std::string &Path,
                                  const PreprocessorOptions &Options);

/// The text the Fortran front end parses for input Input of an invocation:
/// preprocessed with the invocation's options when needsPreprocessing says
/// so, otherwise the file as it is (one run). Either way its Fortran
/// "include" lines are resolved (the including file's folder, then -I) and
/// listed in Includes.
PreprocessedSource preprocessInput(const ZQOpaqueInvocation &Inv, unsigned Input);

} // namespace zq

#endif
