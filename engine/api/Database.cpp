// The C interface of the incremental analysis database.
#include "api/Strings.h"
#include "model/Project.h"

#include "zq/zq.h"

#include <cstdio>
#include <exception>

namespace {

// The reason comes from the database's lastError, so this is called right after the operation that
// failed.
std::string failureText(const char *What,
                        const zq::db::AnalysisDatabase &Db) {
  return std::string("could not ") + What + " the analysis database '" +
         Db.path() + "': " + Db.lastError();
}

void reportFailure(const char *What, const zq::db::AnalysisDatabase &Db) {
  std::fprintf(stderr, "error: %s\n", failureText(What, Db).c_str());
}

} // namespace

extern "C" {

// Status starts as Failed and changes only when open returns, so null arguments and exceptions
// both report failure. *message is written only when the result is not Opened; a caller that reads
// it regardless must set it beforehand.
int libzq_Project_openOrCreateDb(ZQOpaqueProject *p, const char *path,
                                 int reset, ZQOpaqueString **message,
                                 int recordExecution) {
  std::string Message;
  int Status = zq::db::Failed;
  if (!p || !path)
    Message = "no project or no path";
  else {
    try {
      Status = p->Database.open(path, reset != 0, recordExecution != 0,
                                Message);
    } catch (const std::exception &E) {
      Message = E.what();
    }
  }
  if (Status != zq::db::Opened && message)
    *message = zq::newString(std::move(Message));
  return Status;
}

// Returns 1 once the listing is written, otherwise 0. An exception also gives 0, but without a
// line on standard error.
int libzq_Project_dumpDB(ZQOpaqueProject *p, const char *out) {
  if (!p || !out || !p->Database.isOpen())
    return 0;
  try {
    bool ToStdout = std::string_view(out) == "-";
    std::FILE *File = ToStdout ? stdout : std::fopen(out, "w");
    if (!File) {
      std::fprintf(stderr, "error: could not write '%s'\n", out);
      return 0;
    }
    bool Ok = p->Database.dump(File);
    // Buffered output may fail only when it is flushed on closing, so the result of fclose counts
    // too. Standard output belongs to the process and stays open.
    if (!ToStdout && std::fclose(File) != 0)
      Ok = false;
    if (!Ok)
      reportFailure("list", p->Database);
    return Ok;
  } catch (const std::exception &) {
    return 0;
  }
}

int libzq_Project_pruneDB(ZQOpaqueProject *p, unsigned keep) {
  if (!p || !p->Database.isOpen())
    return 0;
  try {
    bool Ok = p->Database.prune(keep);
    if (!Ok)
      reportFailure("prune", p->Database);
    return Ok;
  } catch (const std::exception &) {
    return 0;
  }
}

// Does the same as libzq_Project_pruneDB but hands the failure text to the caller instead of
// printing it. With no project or no open database it returns 0 and leaves *message alone, so 0
// does not imply a text.
int libzq_Project_pruneDBQuietly(ZQOpaqueProject *p, unsigned keep,
                                 ZQOpaqueString **message) {
  if (!p || !p->Database.isOpen())
    return 0;
  std::string Failure;
  bool Ok = false;
  try {
    Ok = p->Database.prune(keep);
    if (!Ok)
      Failure = failureText("prune", p->Database);
  } catch (const std::exception &E) {
    Failure = std::string("could not prune the analysis database: ") + E.what();
  }
  if (!Ok && message)
    *message = zq::newString(std::move(Failure));
  return Ok;
}

} // extern "C"
