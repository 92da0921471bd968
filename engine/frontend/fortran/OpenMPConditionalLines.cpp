#include "frontend/fortran/OpenMPConditionalLines.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zq {

size_t openMPConditionalSentinelAt(std::string_view L, bool FixedForm) {
  if (FixedForm) {
    // In columns 1 and 2; columns 3 to 5 hold blanks or a label, and
    // column 6 marks a continuation as on any line.
    if (L.size() < 2 || L[1] != '$' || (L[0] != '!' && L[0] != 'c' && L[0] != 'C' && L[0] != '*'))
      return std::string_view::npos;
    for (size_t I = 2; I < std::min<size_t>(L.size(), 5); ++I)
      if (L[I] != ' ' && L[I] != '\t' && !std::isdigit(static_cast<unsigned char>(L[I])))
        return std::string_view::npos;
    return 0;
  }
  // Anywhere after blanks, followed by a blank, or by the "&" that
  // continues a conditional line.
  size_t First = L.find_first_not_of(" \t");
  if (First == std::string_view::npos || L.substr(First, 2) != "!$")
    return std::string_view::npos;
  size_t After = First + 2;
  if (After < L.size() && L[After] != ' ' && L[After] != '\t' && L[After] != '&' &&
      L[After] != '\r')
    return std::string_view::npos;
  return First;
}

void enableOpenMPConditionalLines(std::string &Text, bool FixedForm) {
  for (size_t Begin = 0; Begin < Text.size();) {
    size_t End = std::min(Text.find('\n', Begin), Text.size());
    size_t At = openMPConditionalSentinelAt(std::string_view(Text).substr(Begin, End - Begin), FixedForm);
    if (At != std::string_view::npos)
      Text.replace(Begin + At, 2, "  ");
    Begin = End + 1;
  }
}

} // namespace zq
