// Calls of procedures: without an explicit interface (54), with arguments
// of other types than the dummies (66), with missing (70) or unexpected
// (71) arguments.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/DeclarationReader.h"

#include <algorithm>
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

// What a host unit defines or describes for the calls of the units inside
// it, read once per unit: a module of thousands of procedures is not read
// again for each call.
class HostProcedures {
public:
  explicit HostProcedures(const FortranReader &R) : R(R) {}

  struct Names {
    /// The bodies of its specific interfaces and its internal procedures,
    /// the first of each name.
    std::map<std::string, SyntaxNode> Bodies;
    /// The names of its internal procedures.
    std::set<std::string> Internal;
    /// The names it gives an explicit interface (declaredInterfaces).
    std::set<std::string> Interfaces;
  };

  const Names &of(const FortranUnit &P) {
    auto [It, New] = Known.try_emplace(&P);
    if (!New)
      return It->second;
    Names &Out = It->second;
    for (SyntaxNode K : namedChildren(P.Node)) {
      if (is(K, "interface") && isSpecificInterface(K))
        for (SyntaxNode Body : namedChildren(K))
          if (is(Body, "subroutine") || is(Body, "function"))
            Out.Bodies.try_emplace(unitName(Body, R.tree()), Body);
      if (is(K, "internal_procedures"))
        for (SyntaxNode Q : namedChildren(K)) {
          std::string Name = unitName(Q, R.tree());
          Out.Bodies.try_emplace(Name, Q);
          Out.Internal.insert(std::move(Name));
        }
    }
    Out.Interfaces = declaredInterfaces(P.Node, R.tree());
    return Out;
  }

private:
  const FortranReader &R;
  std::map<const FortranUnit *, Names> Known;
};

class FortranInterfaceChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    std::map<std::string, ModuleExports> Local;
    for (const auto &U : R.units())
      if (U->K == FortranUnit::Module)
        Local.emplace(U->Name, moduleExportsOf(U->Node, R.tree()));
    std::map<std::string, std::vector<std::pair<SyntaxNode, const FortranUnit *>>> Calls;
    std::vector<std::string> Order;
    HostProcedures Hosts(R);
    for (const auto &U : R.units()) {
      if (U->isModule() || U->K == FortranUnit::BlockData)
        continue;
      for (SyntaxNode S : U->Nodes) {
        if (!is(S, "subroutine_call"))
          continue;
        SyntaxNode Callee = fieldOf(S, "subroutine");
        if (!isFortranName(Callee))
          continue;
        std::string Name = R.lower(Callee);
        if (std::optional<ProcedureSignature> Sig = signatureFor(R, Hosts, *U, Name, Local))
          arguments(R, *U, S, Name, *Sig, Out);
        std::optional<bool> Explicit = explicitInterface(R, Hosts, *U, Name, Local);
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
      C.mutableRelated().push_back(std::move(Related));
    }
  }

private:
  // 70 and 71: the actual arguments of one call against the dummies.
  static void arguments(const FortranReader &R, const FortranUnit &U, SyntaxNode Call,
                        const std::string &Name, const ProcedureSignature &Sig,
                        CheckCollector &Out) {
    size_t Positional = 0;
    std::set<std::string> Keywords;
    std::vector<std::string> Unexpected, Mismatched;
    std::map<std::string, Declared> Names = declaredNames(R, U);
    auto Match = [&](size_t Dummy, SyntaxNode Actual) {
      std::string Want = Sig.Types[Dummy], Have = actualType(R, Actual, Names);
      std::string Item = "'" + std::string(R.text(Actual)) + "' (";
      if (mismatched(Want, Have, !R.source().DefaultKindsChanged)) {
        Mismatched.push_back(Item + shown(Have) + ") for '" + Sig.Dummies[Dummy] + "' (" +
                             shown(Want) + ")");
        return;
      }
      int Rank = actualRank(R, Actual, Names);
      if (rankMismatched(Sig, Dummy, Rank, Want.empty() ? Have : Want))
        Mismatched.push_back(Item + rankShown(Rank) + ") for '" + Sig.Dummies[Dummy] + "' (" +
                             rankShown(Sig.Ranks[Dummy]) + ")");
    };
    for (SyntaxNode A : namedChildren(childOfType(Call, "argument_list"))) {
      if (is(A, "keyword_argument")) {
        SyntaxNode Key = fieldOf(A, "name");
        if (isNull(Key))
          return;
        std::string K = R.lower(Key);
        Keywords.insert(K);
        auto It = std::find(Sig.Dummies.begin(), Sig.Dummies.end(), K);
        if (It == Sig.Dummies.end())
          Unexpected.push_back("'" + K + "'");
        else if (SyntaxNode V = fieldOf(A, "value"); !isNull(V))
          Match(static_cast<size_t>(It - Sig.Dummies.begin()), V);
      } else if (is(A, "assumed_size") || is(A, "extent_specifier") ||
                 is(A, "multiple_subscript") || is(A, "multiple_subscript_triplet")) {
        return; // an alternate return label or what is no argument
      } else {
        if (!Keywords.empty())
          return; // a positional argument after keywords: not Fortran
        if (++Positional > Sig.Dummies.size())
          Unexpected.push_back("argument " + std::to_string(Positional));
        else
          Match(Positional - 1, A);
      }
    }
    std::vector<std::string> Missing;
    for (size_t I = Positional; I < Sig.Dummies.size(); ++I)
      if (!Sig.Optional[I] && !Keywords.count(Sig.Dummies[I]))
        Missing.push_back("'" + Sig.Dummies[I] + "'");
    auto Join = [](const std::vector<std::string> &Names) {
      std::string Text;
      for (const std::string &N : Names)
        Text += (Text.empty() ? "" : ", ") + N;
      return Text;
    };
    if (!Mismatched.empty()) {
      ZQOpaqueCheck &C = Out.functionCheck(CheckArgumentTypes, R.at(Call));
      C.Suggestion = "Pass arguments of the dummies' types in the call of '" + Name + "' from '" +
                     U.Name + "': " + Join(Mismatched);
    }
    if (!Missing.empty()) {
      ZQOpaqueCheck &C = Out.functionCheck(CheckMissingArguments, R.at(Call));
      C.Suggestion = "Pass " + Join(Missing) + " in the call of '" + Name + "' from '" + U.Name +
                     "', or declare " + (Missing.size() > 1 ? "them" : "it") + " optional";
    }
    if (!Unexpected.empty()) {
      ZQOpaqueCheck &C = Out.functionCheck(CheckUnexpectedArguments, R.at(Call));
      C.Suggestion = "Remove " + Join(Unexpected) + " from the call of '" + Name + "' from '" +
                     U.Name + "': '" + Name + "' takes " + std::to_string(Sig.Dummies.size()) +
                     " argument" + (Sig.Dummies.size() == 1 ? "" : "s");
    }
  }

  // A type key as Fortran spells the type: real(8), type(t), real.
  static std::string shown(const std::string &Key) {
    if (Key.starts_with("type:"))
      return "type(" + Key.substr(5) + ")";
    size_t Star = Key.find('*');
    if (Star == std::string::npos || Key.substr(Star + 1) == "?")
      return Key.substr(0, Star);
    return Key.substr(0, Star) + "(" + Key.substr(Star + 1) + ")";
  }

  // What the unit declares of one of its own names.
  struct Declared {
    std::string Type;
    bool Typed = false;
    int Rank = 0;
  };

  // The declared types and ranks of the unit's own names.
  static std::map<std::string, Declared> declaredNames(const FortranReader &R,
                                                       const FortranUnit &U) {
    std::map<std::string, Declared> Out;
    for (const FortranDeclarator &D : R.declarators(U)) {
      Declared &N = Out[D.LowerName];
      if (!isNull(D.Type)) {
        N.Type = typeKey(D.Type, R.tree());
        N.Typed = true;
      }
      if (int Rank = declaredRank(D.Declarator, D.Statement, R.tree()))
        N.Rank = Rank;
    }
    return Out;
  }

  // The rank of an actual argument that is a literal or a name the unit
  // declares with a type; -1 for any other expression.
  static int actualRank(const FortranReader &R, SyntaxNode A,
                        const std::map<std::string, Declared> &Names) {
    if (!isFortranName(A))
      return is(A, "number_literal") || is(A, "boolean_literal") ? 0 : -1;
    auto It = Names.find(R.lower(A));
    return It == Names.end() || !It->second.Typed ? -1 : It->second.Rank;
  }

  // A rank the procedure cannot take: an array for a scalar dummy, a scalar
  // for an array dummy (characters excepted: sequence association), or an
  // array of another rank for an assumed-shape dummy.
  static bool rankMismatched(const ProcedureSignature &Sig, size_t Dummy, int Rank,
                             const std::string &Type) {
    int Want = Dummy < Sig.Ranks.size() ? Sig.Ranks[Dummy] : -1;
    if (Want < 0 || Rank < 0 || Want == Rank)
      return false;
    if (Want == 0 || Sig.AssumedShape[Dummy])
      return true;
    return Rank == 0 && !Type.empty() && !Type.starts_with("character");
  }

  static std::string rankShown(int Rank) {
    return Rank == 0 ? "scalar" : "rank " + std::to_string(Rank);
  }

  // The type of an actual argument that is a literal or a declared name;
  // empty for any other expression.
  static std::string actualType(const FortranReader &R, SyntaxNode A,
                                const std::map<std::string, Declared> &Names) {
    if (isFortranName(A)) {
      auto It = Names.find(R.lower(A));
      return It == Names.end() ? "" : It->second.Type;
    }
    std::string Text = compactText(R.text(A));
    if (is(A, "boolean_literal"))
      return Text.find('_') == std::string::npos ? "logical" : "";
    if (is(A, "prefixed_string_literal") || is(A, "string_literal"))
      return "character";
    if (!is(A, "number_literal") || Text.find('_') != std::string::npos ||
        Text.find_first_of("bozx\"'") != std::string::npos)
      return "";
    if (Text.find_first_of(".e") == std::string::npos && Text.find('d') == std::string::npos)
      return "integer";
    return Text.find('d') != std::string::npos ? "real*8" : "real";
  }

  // Both known and different: another type, or another kind of the same
  // type when both kinds are numbers ("real" is the default kind, 4,
  // unless the command changes the default kinds).
  static bool mismatched(const std::string &Want, const std::string &Have, bool Defaults) {
    if (Want.empty() || Have.empty() || Want == Have)
      return false;
    auto Base = [](const std::string &T) { return T.substr(0, T.find('*')); };
    if (Base(Want) != Base(Have))
      return true;
    auto Kind = [&](const std::string &T) -> std::string {
      if (T.find('*') == std::string::npos)
        return Defaults && (Base(T) == "complex" || Base(T) == "real" ||
                            Base(T) == "integer" || Base(T) == "logical")
                   ? "4"
                   : "?";
      return T.substr(T.find('*') + 1);
    };
    std::string KW = Kind(Want), KH = Kind(Have);
    return KW != "?" && KH != "?" && KW != KH;
  }

  // The signature of the procedure a call in the unit reaches, when it is
  // known: an internal or module procedure, a specific interface body, a
  // procedure of a used module, or an external procedure of the file.
  static std::optional<ProcedureSignature>
  signatureFor(const FortranReader &R, HostProcedures &Hosts, const FortranUnit &U,
               const std::string &Name, const std::map<std::string, ModuleExports> &Local) {
    if (isIntrinsicSubroutine(Name))
      return std::nullopt;
    for (const FortranUnit *P = &U; P; P = P->Host) {
      for (SyntaxNode D : P->Dummies)
        if (R.lower(D) == Name)
          return std::nullopt;
      const HostProcedures::Names &Own = Hosts.of(*P);
      auto Body = Own.Bodies.find(Name);
      if (Body != Own.Bodies.end())
        return signatureOf(Body->second, R.tree());
      if (Own.Interfaces.count(Name))
        return std::nullopt; // a generic name or a procedure declaration
      for (SyntaxNode S : P->Nodes) {
        if (!is(S, "use_statement"))
          continue;
        std::optional<bool> From = fromModule(R, S, Name, Local);
        if (!From)
          return std::nullopt;
        if (!*From)
          continue;
        // Only names the module defines under the same name.
        const ModuleExports *E = exportsOf(R, S, Local);
        if (!E || !E->Signatures.count(Name))
          return std::nullopt;
        return E->Signatures.at(Name);
      }
    }
    for (const FortranUnit *Other : R.named(Name))
      if (!Other->Host && (Other->K == FortranUnit::Subroutine || Other->K == FortranUnit::Function))
        return signatureOf(Other->Node, R.tree());
    if (R.source().ExternalProcedure)
      if (const ProcedureSignature *Sig = R.source().ExternalProcedure(Name))
        return *Sig;
    return std::nullopt;
  }

  static const ModuleExports *exportsOf(const FortranReader &R, SyntaxNode Use,
                                        const std::map<std::string, ModuleExports> &Local) {
    SyntaxNode Module = childOfType(Use, "module_name");
    if (isNull(Module))
      return nullptr;
    std::string M = R.lower(Module);
    auto It = Local.find(M);
    if (It != Local.end())
      return &It->second;
    return R.source().ExternalModule ? R.source().ExternalModule(M) : nullptr;
  }

  // True when the unit sees an explicit interface of Name, false when it
  // surely does not, none when it cannot tell (a module it uses is not
  // known or passes on another module's names).
  static std::optional<bool> explicitInterface(const FortranReader &R, HostProcedures &Hosts,
                                               const FortranUnit &U, const std::string &Name,
                                               const std::map<std::string, ModuleExports> &Local) {
    if (isIntrinsicSubroutine(Name))
      return true;
    bool Unknown = false;
    for (const FortranUnit *P = &U; P; P = P->Host) {
      if (P->Name == Name && P->isProcedure())
        return true;
      for (SyntaxNode D : P->Dummies)
        if (R.lower(D) == Name)
          return std::nullopt; // a dummy procedure
      const HostProcedures::Names &Own = Hosts.of(*P);
      if (Own.Interfaces.count(Name) || Own.Internal.count(Name))
        return true;
      for (SyntaxNode S : P->Nodes) {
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

  static std::optional<bool> fromModule(const FortranReader &R, SyntaxNode Use,
                                        const std::string &Name,
                                        const std::map<std::string, ModuleExports> &Local) {
    SyntaxNode Only = childOfType(Use, "included_items");
    if (!isNull(Only)) {
      for (SyntaxNode K : namedChildren(Only)) {
        SyntaxNode LocalName = is(K, "use_alias") ? childOfType(K, "local_name") : K;
        if (!isNull(LocalName) && R.lower(LocalName) == Name)
          return true;
      }
      return false;
    }
    // Renames without an only list: the module's other names are there too.
    const ModuleExports *E = exportsOf(R, Use, Local);
    if (!E)
      return std::nullopt;
    for (SyntaxNode K : namedChildren(Use))
      if (is(K, "use_alias")) {
        SyntaxNode LocalName = childOfType(K, "local_name");
        if (!isNull(LocalName) && R.lower(LocalName) == Name)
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
