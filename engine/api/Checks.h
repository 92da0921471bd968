// The objects behind ZQOpaqueCheckIDList, ZQOpaqueCheckTagList and
// ZQOpaqueChecksVisitConfig.
#ifndef ZQ_API_CHECKS_H
#define ZQ_API_CHECKS_H

#include "zq/zq.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// Where a suppression applies: lines FirstLine to LastLine (0 meaning
/// unbounded) of one file, or everywhere when File is empty.
struct SuppressionScope {
  std::string File;
  unsigned FirstLine = 0;
  unsigned LastLine = 0;

  bool covers(std::string_view Path, unsigned Line) const;
};

} // namespace zq

struct ZQOpaqueCheckIDList {
  std::vector<ZQCheckID> Ids;
  /// Set on the lists that a suppression directive hands out.
  std::optional<zq::SuppressionScope> Scope;

  bool contains(ZQCheckID Id) const;
};

struct ZQOpaqueCheckTagList {
  std::vector<CheckTag> Tags;
};

struct ZQOpaqueChecksVisitConfig {
  std::vector<ZQOpaqueCheckIDList> Suppressions;
  std::vector<ZQOpaqueCheckIDList> Exemptions;

  /// True when a suppression covers the check at that place and no
  /// exemption does.
  bool isSuppressed(ZQCheckID Id, std::string_view Path, unsigned Line) const;
};

#endif
