// Escaping of one CSV field.
#ifndef TALVO_SUPPORT_CSVFIELD_H
#define TALVO_SUPPORT_CSVFIELD_H

#include <string>

namespace talvo {

/// Doubles every double quote and, when the field holds a double quote, a
/// comma or a line feed, encloses it in double quotes.
void escapeCsvField(std::string &Field);

} // namespace talvo

#endif
