// The characters of names in Fortran and C source: ASCII letters, digits
// and the underscore, whatever the locale.
#ifndef ZQ_MODEL_NAMECHARS_H
#define ZQ_MODEL_NAMECHARS_H

namespace zq {

inline bool isNameStart(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
}

inline bool isNameChar(char C) { return isNameStart(C) || (C >= '0' && C <= '9'); }

} // namespace zq

#endif
