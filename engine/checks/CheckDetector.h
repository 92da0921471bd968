// The check-detector framework. A detector looks at what the front ends
// made of the sources and reports checks; the visit delivers them as Check
// events. Detectors run at one of three stages:
//
//  - source: on a Fortran syntax tree while the input is parsed. The checks
//    are kept with the translation unit (and in the incremental database),
//    so a replayed input reports them without being parsed again;
//  - unit: on the model of a translation unit (functions, scopes, uses)
//    during the visit, parsed or replayed alike;
//  - loop: on a loop and its analysis during the visit, while the loop's
//    scope is open.
#ifndef ZQ_CHECKS_CHECKDETECTOR_H
#define ZQ_CHECKS_CHECKDETECTOR_H

#include "model/Analysis.h"
#include "model/Check.h"
#include "model/SourceTexts.h"
#include "model/TranslationUnit.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zq {

class SyntaxTree;
class SourceMap;
class FortranReader;

/// The dummy arguments of a procedure, in order (lower case), and which of
/// them are optional.
struct ProcedureSignature {
  std::vector<std::string> Dummies;
  std::vector<bool> Optional;
  /// Each dummy's declared type ("real", "real*8", "integer", "type:t";
  /// empty when not declared with a type).
  std::vector<std::string> Types;
  /// Each dummy's rank (0 for a scalar, -1 when assumed or not known) and
  /// whether its shape is assumed (`x(:)`: the actual's rank must match).
  std::vector<int> Ranks;
  std::vector<bool> AssumedShape;
};

/// What a Fortran module makes visible with an explicit interface: its
/// procedures and the names of its interface blocks, with the signatures
/// of its procedures and specific interface bodies. Open when it also
/// passes on what it uses from other modules (not followed).
struct ModuleExports {
  std::set<std::string> Procedures;
  std::map<std::string, ProcedureSignature> Signatures;
  bool Open = false;
  /// Every public name: variables, constants, types, generic names and
  /// procedures.
  std::set<std::string> Names;
  /// It defines operators or assignments.
  bool Operators = false;
};

/// A parsed Fortran input as the source-stage detectors see it.
struct FortranSource {
  const SyntaxTree &Tree;
  const SourceMap &Map;
  const TranslationUnit &Unit; // its functions are built already
  bool FixedForm = false;
  /// The command changes the default kinds (-fdefault-real-8, -r8, ...).
  bool DefaultKindsChanged = false;
  /// The exports of a module that another source of the project defines
  /// (lower-case name), or null when the project defines no such module.
  std::function<const ModuleExports *(const std::string &)> ExternalModule;
  /// The signature of an external procedure (lower-case name) that exactly
  /// one other source of the project defines, or null.
  std::function<const ProcedureSignature *(const std::string &)> ExternalProcedure;
  /// The units of the tree, read once for every detector of the source
  /// stage; null before (readerOf then reads them for one detector).
  const FortranReader *Units = nullptr;
};

/// Collects the checks of one translation unit. A check belongs to the
/// innermost function whose body holds its primary position, unless it is
/// a file check.
class CheckCollector {
public:
  explicit CheckCollector(const TranslationUnit &Unit) : Unit(Unit) {}

  /// A check of the file as a whole (delivered outside its functions).
  ZQOpaqueCheck &fileCheck(ZQCheckID Id, ZQOpaquePosition Where);
  /// A check of the function around Where (of the file when none holds it).
  ZQOpaqueCheck &functionCheck(ZQCheckID Id, ZQOpaquePosition Where);

  std::vector<UnitCheck> take() { return std::exchange(Found, {}); }
  void restore(std::vector<UnitCheck> Checks) { Found = std::move(Checks); }

private:
  int functionAt(const ZQOpaquePosition &Where);

  const TranslationUnit &Unit;
  std::vector<UnitCheck> Found;
  /// The unit's functions by file and by where their bodies begin, the
  /// inner of two that begin together last: made on the first question.
  std::vector<unsigned> ByBegin;
};

/// The checks of one loop, delivered while its scope is open.
using LoopChecks = std::vector<std::shared_ptr<ZQOpaqueCheck>>;

class CheckDetector {
public:
  virtual ~CheckDetector() = default;
  /// Source stage (Fortran).
  virtual void source(const FortranSource &Source, CheckCollector &Out) const {}
  /// Unit stage.
  virtual void unit(const TranslationUnit &Unit, CheckCollector &Out) const {}
  /// Loop stage.
  virtual void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
                    LoopChecks &Out) const {}
};

/// Every detector of the engine, in a fixed order.
const std::vector<std::unique_ptr<CheckDetector>> &checkDetectors();

/// The checks of the source stage for a parsed Fortran input.
std::vector<UnitCheck> detectSourceChecks(const FortranSource &Source);
/// The checks of a unit: those kept from its source, then those of the unit
/// stage; file checks first, each group in source order.
std::vector<UnitCheck> unitChecks(const TranslationUnit &Unit);
/// One line for developers: the check's number, position and the names of
/// its AutoFix context with what the fix inserts for them.
std::string describeCheck(const ZQOpaqueCheck &C);

/// The checks of a loop after its analysis; Texts holds the files of the
/// loop's unit read so far.
LoopChecks loopChecks(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts);

} // namespace zq

#endif
