// A language front end: turns one input of an invocation into the model.
// C and C++ go through libclang; Fortran has its own front end.
#ifndef ZQ_FRONTEND_FRONTEND_H
#define ZQ_FRONTEND_FRONTEND_H

#include "model/Invocation.h"
#include "model/TranslationUnit.h"

#include <map>
#include <memory>
#include <string>

namespace zq {

class SharedModuleTables;
class SharedProcedureDefinitions;

/// The input of an invocation that defines a Fortran module.
struct ModuleSource {
  const ZQOpaqueInvocation *Inv = nullptr;
  unsigned Input = 0;
};

class Frontend {
public:
  virtual ~Frontend() = default;
  /// Parses input Input of the invocation with the invocation's own
  /// arguments and working directory.
  virtual TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) = 0;
  /// Whether the front end builds the model (functions, loops) at all.
  virtual bool analysesSources() const = 0;
  /// Where the project's Fortran modules (lower-case names) are defined, for
  /// a front end that reads the modules its inputs use. Valid for one visit.
  virtual void setModuleSources(std::map<std::string, ModuleSource> Sources) {}
  /// Where the project's external Fortran procedures (lower-case names) are
  /// defined, each by one source. Valid for one visit.
  virtual void setProcedureSources(std::map<std::string, ModuleSource> Sources) {}
  /// The module tables this front end shares with those of the other
  /// workers of a visit. Valid for one visit.
  virtual void shareModuleTables(std::shared_ptr<SharedModuleTables> Tables) {}
  /// The external procedures of other sources this front end shares with
  /// those of the other workers of a visit. Valid for one visit.
  virtual void shareProcedureDefinitions(std::shared_ptr<SharedProcedureDefinitions> Defs) {}
};

std::unique_ptr<Frontend> makeClangFrontend();
std::unique_ptr<Frontend> makeFortranFrontend();

} // namespace zq

#endif
