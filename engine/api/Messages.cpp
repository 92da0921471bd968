// Messages and message lists across the C interface.
#include "api/Strings.h"
#include "model/Message.h"
#include "model/MessageId.h"
#include "zq/zq.h"

extern "C" {

unsigned libzq_MessageList_size(ZQOpaqueMessageList *l) {
  return l ? static_cast<unsigned>(l->Items.size()) : 0;
}

// The result points into the list and must not be disposed of separately; it is valid only while
// the list exists. An index past the end gives null.
ZQOpaqueMessage *libzq_MessageList_get(ZQOpaqueMessageList *l, unsigned i) {
  if (!l || i >= l->Items.size())
    return nullptr;
  return &l->Items[i];
}

void libzq_MessageList_dispose(ZQOpaqueMessageList *l) { delete l; }

unsigned libzq_Message_Locations_count(ZQOpaqueMessage *m) {
  return m ? static_cast<unsigned>(m->Locations.size()) : 0;
}

// Unlike libzq_MessageList_get, this returns what newPosition makes from the location, not a
// pointer into the message.
ZQOpaquePosition *libzq_Message_Locations_get(ZQOpaqueMessage *m, unsigned i) {
  if (!m || i >= m->Locations.size())
    return nullptr;
  return zq::newPosition(m->Locations[i]);
}

// Null covers both a missing message and a message without a description.
ZQOpaqueString *libzq_Message_getDefaultDescription(ZQOpaqueMessage *m) {
  if (!m || !m->Description)
    return nullptr;
  return zq::newString(*m->Description);
}

// A null message reads as SeverityNone, so callers need no check of their own.
int libzq_Message_getSeverity(ZQOpaqueMessage *m) {
  return m ? m->Severity : zq::SeverityNone;
}

int libzq_Message_getId(ZQOpaqueMessage *m) { return m ? m->Id : 0; }

int libzq_Message_getUnsupportedFeature(int messageId) {
  return static_cast<int>(zq::unsupportedFeatureOf(messageId));
}

const char *libzq_UnsupportedFeature_getDescription(int ufId) {
  return zq::describeUnsupportedFeature(ufId);
}

} // extern "C"
