/*
 * Renders the position through its stream operator, which also supplies the text for none.
 */
#include "support/OptionalPosition.h"

#include "llvm/Support/raw_ostream.h"

namespace talvo {

std::string formatOptionalPosition(const std::optional<FilePosition> &Position) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  OS << Position;
  return Text;
}

} // namespace talvo
