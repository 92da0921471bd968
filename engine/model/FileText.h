// Reading a source file whole.
#ifndef ZQ_MODEL_FILETEXT_H
#define ZQ_MODEL_FILETEXT_H

#include <optional>
#include <string>

namespace zq {

/// The bytes of the file at Path, or nothing when it cannot be opened.
std::optional<std::string> readFileText(const std::string &Path);

} // namespace zq

#endif
