// Positions and position lists across the C interface.
#include "model/Position.h"
#include "zq/zq.h"

extern "C" {

int libzq_Position_isValid(ZQOpaquePosition *p) { return p && p->Valid; }

const char *libzq_Position_getFilePath(ZQOpaquePosition *p) {
  if (!p || !p->FilePath)
    return nullptr;
  return p->FilePath->c_str();
}

unsigned libzq_Position_getLine(ZQOpaquePosition *p) { return p ? p->Line : 0; }

unsigned libzq_Position_getColumn(ZQOpaquePosition *p) {
  return p ? p->Column : 0;
}

uint64_t libzq_Position_getFileOffset(ZQOpaquePosition *p) {
  return p ? p->FileOffset : 0;
}

void libzq_Position_dispose(ZQOpaquePosition *p) { delete p; }

// A list may have no Items behind it; it then counts as empty, and both element getters return
// null for it.
unsigned libzq_PositionList_size(ZQOpaquePositionList *l) {
  return l && l->Items ? static_cast<unsigned>(l->Items->size()) : 0;
}

// Makes a separate position for the caller, who releases it with libzq_Position_dispose. Use
// libzq_PositionList_at to read an element without an allocation.
ZQOpaquePosition *libzq_PositionList_get(ZQOpaquePositionList *l, unsigned i) {
  if (!l || !l->Items || i >= l->Items->size())
    return nullptr;
  return zq::newPosition((*l->Items)[i]);
}

// Returns a pointer to the list's own element. It must not go to libzq_Position_dispose, and it is
// valid only while the list's items exist.
ZQOpaquePosition *libzq_PositionList_at(ZQOpaquePositionList *l, unsigned i) {
  if (!l || !l->Items || i >= l->Items->size())
    return nullptr;
  // Every accessor of a position only reads it.
  return const_cast<ZQOpaquePosition *>(&(*l->Items)[i]);
}

void libzq_PositionList_dispose(ZQOpaquePositionList *l) {
  zq::releaseHandle(l);
}

} // extern "C"
