/*
 * Builds the escaped copy in one pass, then replaces the field with it: a"b becomes "a""b", while
 * an empty field stays unquoted.
 */
#include "support/CsvField.h"

namespace talvo {

void escapeCsvField(std::string &Field) {
  if (Field.empty())
    return;
  std::string Escaped;
  Escaped.reserve(Field.size() + 2);
  bool NeedsQuotes = false;
  for (char C : Field) {
    if (C == '"')
      Escaped.push_back('"');
    if (C == '"' || C == ',' || C == '\n')
      NeedsQuotes = true;
    Escaped.push_back(C);
  }
  if (NeedsQuotes)
    Escaped = '"' + Escaped + '"';
  Field = std::move(Escaped);
}

} // namespace talvo
