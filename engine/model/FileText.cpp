#include "model/FileText.h"

#include <fstream>
#include <sstream>

namespace zq {

std::optional<std::string> readFileText(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In)
    return std::nullopt;
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

} // namespace zq
