// The object behind ZQOpaqueStringList (ZQOpaqueString is in
// model/LentString.h).
#ifndef ZQ_API_STRINGS_H
#define ZQ_API_STRINGS_H

#include "model/LentString.h"
#include "zq/zq.h"

#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueStringList {
  // An absent entry reads as a null pointer.
  std::vector<std::optional<std::string>> Items;
};

#endif
