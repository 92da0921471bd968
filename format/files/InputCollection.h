// The files one run formats: named files, standard input and the regular
// files below named directories, each file once.
#ifndef TALVO_FORMAT_INPUTCOLLECTION_H
#define TALVO_FORMAT_INPUTCOLLECTION_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

struct FormatMessageStreams;

struct FormatInput {
  /// As written on the command line, or as found by the directory walk;
  /// "-" for standard input.
  std::string path;
  llvm::sys::fs::file_type kind = llvm::sys::fs::file_type::file_not_found;
};

/// The inputs in queue order: command-line order, the files of a directory
/// sorted by path. A file reached twice (named twice, through a link, or
/// both named and found in a directory) is queued once, at its first place.
/// Symbolic links to directories below a named directory are not followed.
/// None after a printed error (a missing input, a failing walk): then
/// nothing is to be formatted.
std::optional<std::vector<FormatInput>>
collectFormatInputs(llvm::ArrayRef<std::string> Inputs,
                    FormatMessageStreams &Streams);

} // namespace talvo::format

#endif
