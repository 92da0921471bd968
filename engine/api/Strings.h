// The objects behind ZQOpaqueString and ZQOpaqueStringList.
#ifndef ZQ_API_STRINGS_H
#define ZQ_API_STRINGS_H

#include "zq/zq.h"

#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueString {
  std::string Text;
};

struct ZQOpaqueStringList {
  // An absent entry reads as a null pointer.
  std::vector<std::optional<std::string>> Items;
};

namespace zq {

inline ZQOpaqueString *newString(std::string Text) {
  return new ZQOpaqueString{std::move(Text)};
}

} // namespace zq

#endif
