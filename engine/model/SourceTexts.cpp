#include "model/SourceTexts.h"

#include "model/FileText.h"

namespace zq {

std::shared_ptr<const std::string> SourceTexts::text(const std::string &Path) {
  auto [It, New] = Texts.try_emplace(Path);
  if (New)
    if (std::optional<std::string> Text = readFileText(Path))
      It->second = std::make_shared<const std::string>(std::move(*Text));
  return It->second;
}

} // namespace zq
