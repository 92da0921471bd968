// Developer output of a visit: debug lines ("[libzq:TYPE] ...") for the
// enabled debug types and the counters printed with statistics on.
#ifndef ZQ_VISIT_VISITLOG_H
#define ZQ_VISIT_VISITLOG_H

#include <string>

namespace zq {

struct VisitStats {
  unsigned long Events = 0;
  unsigned Invocations = 0;
  unsigned Parsed = 0;
  unsigned Replayed = 0;
  unsigned Functions = 0;
  unsigned Loops = 0;
};

/// Whether debug output of a type ("visit", "parse", "db") is on.
bool debugging(const char *Type);
/// Prints one debug line of a type.
void debugLine(const char *Type, const std::string &Text);
/// Prints the counters of a visit when statistics are on.
void printStats(const VisitStats &Stats);

/// The name of an event kind, for debug output.
const char *eventName(int Kind);

} // namespace zq

#endif
