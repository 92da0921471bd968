// A small JSON reader for compilation databases.
#ifndef ZQ_API_COMPILATIONDBJSON_H
#define ZQ_API_COMPILATIONDBJSON_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind K = Kind::Null;
  bool Boolean = false;
  double Number = 0;
  std::string Text;
  std::vector<JsonValue> Items;
  std::vector<JsonMember> Members;

  /// The member of an object with that name, or null.
  const JsonValue *find(std::string_view Name) const;
};

/// A named member of an object. (A std::pair would need JsonValue complete
/// where the vector of members is declared.)
struct JsonMember {
  std::string Name;
  JsonValue Value;
};

/// Parses one JSON document. On failure returns false and sets Error to a
/// text naming the line and column of the fault.
bool parseJson(std::string_view Text, JsonValue &Result, std::string &Error);

} // namespace zq

#endif
