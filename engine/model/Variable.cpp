// Variable names.
#include "model/Variable.h"

#include <algorithm>
#include <cctype>

namespace zq {

bool sameName(Language Lang, const std::string &A, const std::string &B) {
  if (Lang != LangFortran)
    return A == B;
  // The sizes are compared first because std::equal reads B for as many characters as A has.
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           // tolower is undefined for negative char values, hence the cast.
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

} // namespace zq
