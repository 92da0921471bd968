// Modules and module reports across the C interface.
#include "api/Checks.h"
#include "api/Strings.h"
#include "model/Module.h"
#include "model/ModuleReport.h"
#include "zq/zq.h"

namespace {

// Keeps "not recorded" apart from "recorded but empty": an absent vector gives null, while an
// empty one gives a list of size 0.
ZQOpaqueStringList *
newStringList(const std::optional<std::vector<std::string>> &Texts) {
  if (!Texts)
    return nullptr;
  auto *L = new ZQOpaqueStringList;
  L->Items.assign(Texts->begin(), Texts->end());
  return L;
}

} // namespace

extern "C" {

// A null module reports CacheDone, the same value a module with that status gives.
int libzq_Module_getCacheStatus(ZQOpaqueModule *m) {
  return m ? m->CacheStatus : zq::CacheDone;
}

uint64_t libzq_Module_getPreparationTime(ZQOpaqueModule *m) {
  return m ? m->PreparationNanoseconds : 0;
}

// A null module is treated as one with no messages: an empty vector goes through the same
// newMessageList call.
ZQOpaqueMessageList *libzq_Module_getMessages(ZQOpaqueModule *m) {
  return zq::newMessageList(m ? m->Messages : std::vector<ZQOpaqueMessage>());
}

uint64_t libzq_ModuleReport_getPreparationTime(ZQOpaqueModuleReport *r) {
  return r ? r->PreparationNanoseconds : 0;
}

// A null report yields ModuleErrorHandled, so this value alone does not prove that a report
// exists.
int libzq_ModuleReport_getErrorKind(ZQOpaqueModuleReport *r) {
  return r ? r->ErrorKind : zq::ModuleErrorHandled;
}

ZQOpaqueStringList *
libzq_ModuleReport_getProblematicFortranModules(ZQOpaqueModuleReport *r) {
  return r ? newStringList(r->ProblematicModules) : nullptr;
}

ZQOpaqueStringList *libzq_ModuleReport_getProblematicFortranModulesProviders(
    ZQOpaqueModuleReport *r) {
  return r ? newStringList(r->ModuleProviders) : nullptr;
}

// Allocates a list even for a null report, which leaves it without IDs. The Fortran module getters
// above return null in that case.
ZQOpaqueCheckIDList *
libzq_ModuleReport_getErrorCheckIDs(ZQOpaqueModuleReport *r) {
  auto *L = new ZQOpaqueCheckIDList;
  if (r)
    L->assign(r->ErrorCheckIDs.data(), r->ErrorCheckIDs.data() + r->ErrorCheckIDs.size());
  return L;
}

ZQOpaqueMessageList *libzq_ModuleReport_getMessages(ZQOpaqueModuleReport *r) {
  return zq::newMessageList(r ? r->Messages : std::vector<ZQOpaqueMessage>());
}

// Null means that no output was recorded; output that was recorded but is empty still gives a
// string.
ZQOpaqueString *libzq_ModuleReport_getOutput(ZQOpaqueModuleReport *r) {
  if (!r || !r->Output)
    return nullptr;
  return zq::newString(*r->Output);
}

} // extern "C"
