// Calls of procedures without an explicit interface (54).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/DeclarationReader.h"

#include <map>
#include <optional>
#include <set>

namespace zq {

namespace {

// Intrinsic subroutines, standard and the common compiler ones.
bool isIntrinsicSubroutine(const std::string &Name) {
  static const std::set<std::string> Names = {
      "cpu_time", "date_and_time", "random_number", "random_seed", "system_clock", "get_command",
      "get_command_argument", "get_environment_variable", "execute_command_line", "move_alloc",
      "mvbits", "atomic_define", "atomic_ref", "atomic_add", "atomic_and", "atomic_or",
      "atomic_xor", "atomic_cas", "atomic_fetch_add", "atomic_fetch_and", "atomic_fetch_or",
      "atomic_fetch_xor", "event_query", "co_broadcast", "co_max", "co_min", "co_reduce", "co_sum",
      "c_f_pointer", "c_f_procpointer", "exit", "abort", "flush", "sleep", "getarg", "getenv",
      "getlog", "srand", "fdate", "second", "etime", "dtime", "chdir", "system", "perror",
      "signal", "rename", "unlink", "ctime", "idate", "itime", "ltime", "gmtime", "getcwd",
      "hostnm", "link", "symlnk", "chmod", "fseek", "ftell", "fget", "fput", "kill", "alarm"};
  return Names.count(Name) != 0;
}

class FortranInterfaceChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    FortranReader R(Source);
    std::map<std::string, ModuleExports> Local;
    for (const auto &U : R.units())
      if (U->K == FortranUnit::Module)
        Local.emplace(U->Name, moduleExportsOf(U->Node, R.tree()));
    std::map<std::string, std::vector<std::pair<TSNode, const FortranUnit *>>> Calls;
    std::vector<std::string> Order;
    for (const auto &U : R.units()) {
      if (U->isModule() || U->K == FortranUnit::BlockData)
        continue;
      for (TSNode S : U->Nodes) {
        if (!is(S, "subroutine_call"))
          continue;
        TSNode Callee = fieldOf(S, "subroutine");
        if (!isFortranName(Callee))
          continue;
        std::string Name = R.lower(Callee);
        std::optional<bool> Explicit = explicitInterface(R, *U, Name, Local);
        if (!Explicit || *Explicit)
          continue;
        if (!Calls.count(Name))
          Order.push_back(Name);
        Calls[Name].push_back({S, U.get()});
      }
    }
    for (const std::string &Name : Order) {
      const auto &Sites = Calls[Name];
      ZQOpaqueCheck &C = Out.fileCheck(CheckExplicitInterface, R.at(Sites.front().first));
      C.Suggestion = "Call '" + Name +
                     "' through an explicit interface: make it a module procedure and use "
                     "its module, or declare its interface";
      ZQOpaqueCheckRelatedCode Related;
      Related.Subtitle = "Calls of '" + Name + "' without an explicit interface";
      for (const auto &[Site, Unit] : Sites)
        Related.Items.push_back({R.at(Site), "in '" + Unit->Name + "'"});
      C.Related.push_back(std::move(Related));
    }
  }

private:
  // True when the unit sees an explicit interface of Name, false when it
  // surely does not, none when it cannot tell (a module it uses is not
  // known or passes on another module's names).
  static std::optional<bool> explicitInterface(const FortranReader &R, const FortranUnit &U,
                                               const std::string &Name,
                                               const std::map<std::string, ModuleExports> &Local) {
    if (isIntrinsicSubroutine(Name))
      return true;
    bool Unknown = false;
    for (const FortranUnit *P = &U; P; P = P->Host) {
      if (P->Name == Name && P->isProcedure())
        return true;
      for (TSNode D : P->Dummies)
        if (R.lower(D) == Name)
          return std::nullopt; // a dummy procedure
      if (declaredInterfaces(P->Node, R.tree()).count(Name))
        return true;
      for (TSNode K : namedChildrenOf(P->Node))
        if (is(K, "internal_procedures"))
          for (TSNode Q : namedChildrenOf(K))
            if (unitName(Q, R.tree()) == Name)
              return true;
      for (TSNode S : P->Nodes) {
        if (!is(S, "use_statement"))
          continue;
        std::optional<bool> From = fromModule(R, S, Name, Local);
        if (From && *From)
          return true;
        Unknown = Unknown || !From;
      }
    }
    if (Unknown)
      return std::nullopt;
    return false;
  }

  static std::optional<bool> fromModule(const FortranReader &R, TSNode Use,
                                        const std::string &Name,
                                        const std::map<std::string, ModuleExports> &Local) {
    TSNode Only = childOfType(Use, "included_items");
    if (!ts_node_is_null(Only)) {
      for (TSNode K : namedChildrenOf(Only)) {
        TSNode LocalName = is(K, "use_alias") ? childOfType(K, "local_name") : K;
        if (!ts_node_is_null(LocalName) && R.lower(LocalName) == Name)
          return true;
      }
      return false;
    }
    // Renames without an only list: the module's other names are there too.
    TSNode Module = childOfType(Use, "module_name");
    if (ts_node_is_null(Module))
      return std::nullopt;
    std::string M = R.lower(Module);
    const ModuleExports *E = nullptr;
    auto It = Local.find(M);
    if (It != Local.end())
      E = &It->second;
    else if (R.source().ExternalModule)
      E = R.source().ExternalModule(M);
    if (!E)
      return std::nullopt;
    for (TSNode K : namedChildrenOf(Use))
      if (is(K, "use_alias")) {
        TSNode LocalName = childOfType(K, "local_name");
        if (!ts_node_is_null(LocalName) && R.lower(LocalName) == Name)
          return true;
      }
    if (E->Procedures.count(Name))
      return true;
    if (E->Open)
      return std::nullopt;
    return false;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranInterfaceChecks() {
  return std::make_unique<FortranInterfaceChecks>();
}

} // namespace zq
