// The documentation comments of the configuration dumps: a text for every
// key of a style and a line for every sub-key, written before the key.
#ifndef TALVO_FORMAT_STYLECONFIGDOCS_H
#define TALVO_FORMAT_STYLECONFIGDOCS_H

#include "llvm/ADT/StringRef.h"

#include <string>

namespace talvo::format {

/// \p Yaml with the documentation comments added before the keys of its
/// first document; later documents (the differences of further sections)
/// carry none.
std::string addStyleDocumentation(llvm::StringRef Yaml);

} // namespace talvo::format

#endif
