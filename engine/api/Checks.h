// The objects behind ZQOpaqueCheckIDList, ZQOpaqueCheckTagList and
// ZQOpaqueChecksVisitConfig.
#ifndef ZQ_API_CHECKS_H
#define ZQ_API_CHECKS_H

#include "zq/zq.h"

#include <algorithm>
#include <bitset>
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
  /// Set on the lists that a suppression directive hands out.
  std::optional<zq::SuppressionScope> Scope;

  /// The identifiers in the order given.
  const std::vector<ZQCheckID> &ids() const { return Ids; }
  void assign(const ZQCheckID *Begin, const ZQCheckID *End);
  /// Whether Id is in the list: a visit asks it for every check it finds.
  bool contains(ZQCheckID Id) const {
    if (Id < Members.size())
      return Members.test(Id);
    return std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
  }

private:
  std::vector<ZQCheckID> Ids;
  /// The identifiers below Members.size(), one bit each; the others are
  /// only in Ids.
  std::bitset<256> Members;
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
