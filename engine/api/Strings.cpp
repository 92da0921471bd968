// Owned strings and string lists handed across the C interface.
#include "api/Strings.h"

using namespace zq;

extern "C" {

const char *libzq_String_getData(ZQOpaqueString *s) {
  return s ? s->Text.c_str() : nullptr;
}

void libzq_String_dispose(ZQOpaqueString *s) { releaseHandle(s); }

unsigned libzq_StringList_size(ZQOpaqueStringList *l) {
  return l ? static_cast<unsigned>(l->Items.size()) : 0;
}

const char *libzq_StringList_get(ZQOpaqueStringList *l, unsigned i) {
  if (!l || i >= l->Items.size() || !l->Items[i])
    return nullptr;
  return l->Items[i]->c_str();
}

void libzq_StringList_dispose(ZQOpaqueStringList *l) { delete l; }

} // extern "C"
