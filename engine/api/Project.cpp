// Creating and releasing projects.
#include "model/Project.h"

#include "zq/zq.h"

#include <new>

extern "C" {

ZQOpaqueProject *libzq_Project_create(void) {
  return new (std::nothrow) ZQOpaqueProject();
}

void libzq_Project_dispose(ZQOpaqueProject *p) { delete p; }

} // extern "C"
