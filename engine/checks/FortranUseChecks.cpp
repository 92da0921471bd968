// `use` statements without an `only` list (55).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

namespace zq {

namespace {

class FortranUseChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    FortranReader R(Source);
    for (const auto &U : R.units())
      for (TSNode S : U->Nodes) {
        if (!is(S, "use_statement") || !ts_node_is_null(childOfType(S, "included_items")))
          continue;
        TSNode Module = childOfType(S, "module_name");
        std::string Name = ts_node_is_null(Module) ? "" : R.lower(Module);
        ZQOpaqueCheckAutoFixContext X;
        R.setProcedure(X, *U);
        ZQOpaqueCheck &C = Out.functionCheck(CheckUseOnly, R.at(S));
        C.Suggestion = "Name what '" + U->Name + "' takes from module '" + Name +
                       "' with 'use " + Name + ", only: ...'";
        C.Context = std::move(X);
      }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranUseChecks() {
  return std::make_unique<FortranUseChecks>();
}

} // namespace zq
