// The objects behind ZQOpaqueMessage and ZQOpaqueMessageList: what the
// library has to say about the user's code, with a severity, an identifier,
// a description and the places it concerns.
#ifndef ZQ_MODEL_MESSAGE_H
#define ZQ_MODEL_MESSAGE_H

#include "model/Position.h"

#include <optional>
#include <string>
#include <vector>

namespace zq {

/// MessageSeverity of the C interface.
enum Severity : int {
  SeverityNone = 0,
  SeverityVerbose = 1,
  SeverityInfo = 2,
  SeverityWarning = 3,
  SeverityError = 4,
  SeverityFatal = 5,
};

} // namespace zq

struct ZQOpaqueMessage {
  int Severity = zq::SeverityNone;
  // The library's message identifier (see model/MessageId.h).
  int Id = 0;
  // Absent when the library has no text for the message.
  std::optional<std::string> Description;
  std::vector<ZQOpaquePosition> Locations;
};

struct ZQOpaqueMessageList {
  std::vector<ZQOpaqueMessage> Items;
};

namespace zq {

/// A message about one place; every message the library hands out should
/// carry at least one location and a description.
inline ZQOpaqueMessage makeMessage(int Severity, int Id, std::string Text,
                                   ZQOpaquePosition Where) {
  ZQOpaqueMessage M;
  M.Severity = Severity;
  M.Id = Id;
  M.Description = std::move(Text);
  M.Locations.push_back(std::move(Where));
  return M;
}

/// A new list handle the caller owns (libzq_MessageList_dispose).
inline ZQOpaqueMessageList *newMessageList(std::vector<ZQOpaqueMessage> Ms) {
  return new ZQOpaqueMessageList{std::move(Ms)};
}

} // namespace zq

#endif
