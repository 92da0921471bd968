// `use` statements without an `only` list (55).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "codegen/FortranModernisation.h"
#include "frontend/fortran/ModuleScanner.h"

#include <map>

namespace zq {

namespace {

// Reports `use` statements that have no `only` list and hands each finding the names such a list
// would hold. One pass gathers the exports of the file's own modules; a second walks the nodes of
// the units and matches each statement with its module's exports.
class FortranUseChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    // Must outlive R, which may refer to the reader built in here.
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    FortranFixWriter Fixes(R);
    std::map<std::string, ModuleExports> Local;
    // Done before any statement is looked at, so a unit can use a module that stands later in the
    // file.
    for (const auto &U : R.units())
      if (U->K == FortranUnit::Module)
        Local.emplace(U->Name, moduleExportsOf(U->Node, R.tree()));
    for (const auto &U : R.units())
      for (SyntaxNode S : U->Nodes) {
        if (!is(S, "use_statement") || !isNull(childOfType(S, "included_items")))
          continue;
        SyntaxNode Module = childOfType(S, "module_name");
        std::string Name = isNull(Module) ? "" : R.lower(Module);
        ZQOpaqueCheckAutoFixContext X;
        R.setProcedure(X, *U);
        ZQOpaqueCheck &C = Out.functionCheck(CheckUseOnly, R.at(S));
        C.Suggestion = "Name what '" + U->Name + "' takes from module '" + Name +
                       "' with 'use " + Name + ", only: ...'";
        const ModuleExports *Exports = nullptr;
        // A module of this file wins over an external one of the same name. For an intrinsic
        // module not defined here Exports stays null: the statement is still reported, but without
        // names.
        if (auto It = Local.find(Name); It != Local.end())
          Exports = &It->second;
        else if (R.source().ExternalModule && !isIntrinsicModule(Name))
          Exports = R.source().ExternalModule(Name);
        // The names the unit uses of the module, for the `only:` list.
        if (Exports)
          for (std::string &Used : Fixes.usedModuleNames(*U, S, *Exports))
            X.Names.push_back({std::move(Used), "only", ZQOpaquePosition()});
        offerFix(C, Fixes.useOnly(*U, S, Exports));
        C.Context = std::move(X);
      }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranUseChecks() {
  return std::make_unique<FortranUseChecks>();
}

} // namespace zq
