/*
 * Caches file texts by path and builds line tables from the cached text, so both questions about a
 * path share one read.
 */
#include "model/SourceTexts.h"

#include "model/FileText.h"

namespace zq {

std::shared_ptr<const std::string> SourceTexts::text(const std::string &Path) {
  auto [It, New] = Texts.try_emplace(Path);
  // An unreadable file leaves its new entry null, and the read is not tried again.
  if (New)
    if (std::optional<std::string> Text = readFileText(Path))
      It->second = std::make_shared<const std::string>(std::move(*Text));
  return It->second;
}

const LineTable &SourceTexts::lines(const std::string &Path) {
  auto It = Lines.find(Path);
  if (It == Lines.end()) {
    std::shared_ptr<const std::string> Text = text(Path);
    It = Lines.emplace(Path, LineTable(Text ? std::string_view(*Text) : std::string_view())).first;
  }
  return It->second;
}

} // namespace zq
