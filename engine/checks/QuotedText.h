// Names and code quoted as check messages quote them: 'name'.
#ifndef ZQ_CHECKS_QUOTEDTEXT_H
#define ZQ_CHECKS_QUOTEDTEXT_H

#include <string>

namespace zq {

inline std::string quoted(const std::string &S) { return "'" + S + "'"; }

} // namespace zq

#endif
