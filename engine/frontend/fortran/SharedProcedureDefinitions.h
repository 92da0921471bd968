// The external procedures that other sources of a visit define, shared by
// the Fortran front ends of its workers. A front end that meets a call of
// an external procedure reads the source that defines it for what the call
// can do to its arguments; without sharing, every worker read the same
// sources again (a project of external subroutines calling one another
// took a third more work on four workers than on one). A source is read
// once: a worker that needs a source another worker is reading waits for
// it. Reading a source for its procedures never reads another, so no two
// workers wait for each other.
#ifndef ZQ_FRONTEND_FORTRAN_SHAREDPROCEDUREDEFINITIONS_H
#define ZQ_FRONTEND_FORTRAN_SHAREDPROCEDUREDEFINITIONS_H

#include "checks/CheckDetector.h"
#include "frontend/fortran/FortranSymbols.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zq {

/// An external procedure of another source: its dummy arguments, and what a
/// call can do to them.
struct ExternalDefinition {
  ProcedureSignature Signature;
  ProcedureInfo Info;
};

/// The external procedures of one source, by name.
using SourceDefinitions = std::map<std::string, ExternalDefinition>;

class SharedProcedureDefinitions {
public:
  /// The definitions of the source at Path: Read reads them the first time
  /// any front end asks, and every later caller shares them.
  std::shared_ptr<const SourceDefinitions>
  of(const std::string &Path, const std::function<SourceDefinitions()> &Read) {
    std::unique_lock<std::mutex> Guard(Lock);
    auto [It, New] = Known.try_emplace(Path);
    if (!New) {
      std::shared_future<std::shared_ptr<const SourceDefinitions>> Found = It->second;
      Guard.unlock();
      return Found.get();
    }
    std::promise<std::shared_ptr<const SourceDefinitions>> Reading;
    It->second = Reading.get_future().share();
    Guard.unlock();
    try {
      auto Definitions = std::make_shared<const SourceDefinitions>(Read());
      Reading.set_value(Definitions);
      return Definitions;
    } catch (...) {
      Reading.set_exception(std::current_exception());
      throw;
    }
  }

private:
  std::mutex Lock;
  std::map<std::string, std::shared_future<std::shared_ptr<const SourceDefinitions>>> Known;
};

} // namespace zq

#endif
