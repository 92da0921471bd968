// Projects and their visit across the C interface.
#include "api/CompilationDB.h"
#include "frontend/Frontend.h"
#include "model/Project.h"
#include "visit/InputPreparation.h"
#include "visit/ProjectVisit.h"
#include "zq/zq.h"

ZQOpaqueProject::ZQOpaqueProject() = default;
ZQOpaqueProject::~ZQOpaqueProject() = default;

namespace {

// Reads an array that ends with a null pointer: {a, b, null} gives two entries, and a null array
// gives none. Only the pointers are copied, so the configurations stay with the caller and must
// outlive the visit.
std::vector<ZQOpaqueModuleConfig *> listOf(ZQOpaqueModuleConfig **Configs) {
  std::vector<ZQOpaqueModuleConfig *> Out;
  for (; Configs && *Configs; ++Configs)
    Out.push_back(*Configs);
  return Out;
}

} // namespace

extern "C" {

// A C caller cannot catch an exception, so a failed construction is reported as null.
ZQOpaqueProject *libzq_Project_create(void) {
  try {
    return new ZQOpaqueProject;
  } catch (...) {
    return nullptr;
  }
}

void libzq_Project_dispose(ZQOpaqueProject *p) { delete p; }

// Forwards to libzq_Project_visitEvents with all 64 bits of the kinds mask set, so no event kind
// is masked out.
int libzq_Project_visit(ZQOpaqueProject *p, ZQOpaqueModuleConfig **all,
                        ZQOpaqueModuleConfig **selected, int visit,
                        ZQOpaqueCheckIDList *checkIds, ZQOpaqueChecksVisitConfig *cvc,
                        int checksFlag, ZQEventCallback onEvent, ZQMessagesCallback onMessages,
                        void *userData) {
  return libzq_Project_visitEvents(p, all, selected, visit, checkIds, cvc, checksFlag,
                                   ~uint64_t(0), onEvent, onMessages, userData);
}

// Returns 1 only when visitProject reports success. A null project, a failed visit and an
// exception all give 0, so the caller cannot tell them apart from the result.
int libzq_Project_visitEvents(ZQOpaqueProject *p, ZQOpaqueModuleConfig **all,
                              ZQOpaqueModuleConfig **selected, int visit,
                              ZQOpaqueCheckIDList *checkIds, ZQOpaqueChecksVisitConfig *cvc,
                              int checksFlag, uint64_t kinds, ZQEventCallback onEvent,
                              ZQMessagesCallback onMessages, void *userData) {
  if (!p)
    return 0;
  try {
    zq::VisitRequest R;
    R.All = listOf(all);
    R.Selected = listOf(selected);
    R.Full = visit != 0;
    R.OnEvent = onEvent;
    R.OnMessages = onMessages;
    R.UserData = userData;
    R.EventKinds = kinds;
    R.Checks = checkIds;
    R.ChecksConfig = cvc;
    // A job count of 0 means "not set" and is replaced by the default. The choice goes into the
    // request and not into the project, so it is made anew on each visit.
    R.Jobs = p->Jobs ? p->Jobs : zq::defaultVisitJobs();
    return zq::visitProject(*p, R) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Read when a visit starts, so call it before the visit it should affect. Passing 0 goes back to
// the default count.
void libzq_Project_setJobs(ZQOpaqueProject *p, unsigned jobs) {
  if (p)
    p->Jobs = jobs;
}

// Overwrites both fields together, so a later call with another database replaces the scans and
// hashes of the first. A null database leaves the earlier ones in place.
void libzq_Project_reuseSourceScans(ZQOpaqueProject *p, ZQOpaqueCompilationDB *db) {
  if (!p || !db)
    return;
  p->EarlierScans = db->Scans;
  p->EarlierHashes = db->Hashes;
}

int libzq_PrescanInfo_numTargetsAndDeps(ZQOpaquePrescanInfo *p) {
  return p ? p->TargetsAndDeps : 0;
}

// A null handle is answered through newMessageList with an empty vector, as for a prescan without
// messages.
ZQOpaqueMessageList *libzq_PrescanInfo_getMessages(ZQOpaquePrescanInfo *p) {
  return zq::newMessageList(p ? p->Messages : std::vector<ZQOpaqueMessage>());
}

} // extern "C"
