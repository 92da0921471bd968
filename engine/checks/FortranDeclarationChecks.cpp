// Fortran declarations: implicit typing (7), argument intents (8), array
// dummies (56, 69), kinds (57), implicitly saved initialised locals (58),
// compiler-specific extensions (61) and unused variables (65).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "model/NameChars.h"
#include "codegen/FortranModernisation.h"
#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/FortranIntrinsics.h"

#include <algorithm>
#include <map>
#include <set>

namespace zq {

namespace {

bool hasAttribute(const FortranReader &R, const FortranDeclarator &D, std::string_view Word) {
  for (SyntaxNode A : D.Attributes)
    if (R.attributeWord(A) == Word)
      return true;
  return false;
}

// The intent a dummy argument's uses in the procedure call for: "in" when
// it is never changed, "out" when a scalar is first assigned on every path
// and never read, "inout" otherwise.
std::string inferredIntent(const ZQOpaqueFunction *F, const std::string &Name) {
  if (!F)
    return "inout";
  bool Read = false, Written = false, WholeFirstWrite = false, First = true;
  for (const Use *U : F->Body->allUses()) {
    if (!U->Var || !U->Var->IsParameter || U->Var->Name != Name)
      continue;
    bool Reads = U->Kind != UseKind::Write;
    bool Writes = U->Kind != UseKind::Read;
    if (First && Writes && !Reads)
      WholeFirstWrite = !U->IsElement && U->Member.empty() && U->GuardBegin == 0 && !U->Escapes;
    First = false;
    Read = Read || Reads;
    Written = Written || Writes;
  }
  if (!Written)
    return "in";
  return !Read && WholeFirstWrite ? "out" : "inout";
}

// Whether the procedure itself changes a dummy argument (not only a
// procedure it passes the argument to).
bool changedInPlace(const ZQOpaqueFunction *F, const std::string &Name) {
  if (!F)
    return false;
  for (const Use *U : F->Body->allUses())
    if (U->Var && U->Var->IsParameter && U->Var->Name == Name && U->Kind != UseKind::Read &&
        !U->Escapes)
      return true;
  return false;
}

// A use of a procedure's name that fixes its interface from outside: the
// intents of its dummies must then be those of that interface.
struct InterfaceUse {
  std::string Name;   // the procedure, lower case
  uint32_t Byte = 0;  // where the use is
  std::string Reason; // how the use fixes the interface
};

// The names of a node that stand for a procedure as a whole: a plain name,
// not a call or an element.
std::string plainName(const FortranReader &R, SyntaxNode N) {
  return !isNull(N) && isFortranName(N) ? R.lower(N) : std::string();
}

// The procedure of a name that the source defines, or null.
const FortranUnit *procedureNamed(const FortranReader &R, const std::string &Name) {
  for (const FortranUnit *V : R.named(Name))
    if (V->isProcedure())
      return V;
  return nullptr;
}

// The innermost unit of the source around a byte, or null.
const FortranUnit *unitAround(const FortranReader &R, uint32_t Byte) {
  const FortranUnit *Best = nullptr;
  for (const auto &U : R.units())
    if (startByte(U->Node) <= Byte && Byte < endByte(U->Node) &&
        (!Best || startByte(U->Node) >= startByte(Best->Node)))
      Best = U.get();
  return Best;
}

// Whether the dummy of Callee that an actual argument goes to (the Index-th,
// or the one named Keyword) has an explicit interface, which then fixes
// the intents of the procedure passed. A callee the source does not define
// may be a module procedure with one when the calling unit uses modules.
bool dummyInterfaceFixed(const FortranReader &R, const std::string &Callee, size_t Index,
                         const std::string &Keyword, uint32_t At) {
  if (Callee.empty())
    return true;
  const FortranUnit *V = procedureNamed(R, Callee);
  if (!V) {
    for (const FortranUnit *P = unitAround(R, At); P; P = P->Host)
      for (SyntaxNode S : P->Nodes)
        if (is(S, "use_statement"))
          return true;
    return false;
  }
  std::string Dummy = Keyword;
  if (Dummy.empty() && Index < V->Dummies.size())
    Dummy = R.lower(V->Dummies[Index]);
  if (Dummy.empty())
    return true;
  for (const FortranDeclarator &D : R.declarators(*V))
    if (D.LowerName == Dummy && is(D.Type, "procedure"))
      return true;
  for (SyntaxNode K : namedChildren(V->Node))
    if (is(K, "interface"))
      for (SyntaxNode Body : namedChildren(K))
        if ((is(Body, "subroutine") || is(Body, "function")) &&
            unitName(Body, R.tree()) == Dummy)
          return true;
  return false;
}

// Every use in a source of a procedure's name that ties the procedure to an
// interface it does not declare itself: the target of a procedure pointer,
// an actual argument (for a dummy procedure), the procedure of a binding
// of a derived type, an interface body for it.
std::vector<InterfaceUse> interfaceUses(const FortranReader &R) {
  std::vector<InterfaceUse> Out;
  auto Add = [&](SyntaxNode N, std::string Reason) {
    std::string Name = plainName(R, N);
    if (!Name.empty())
      Out.push_back({Name, startByte(N), std::move(Reason)});
  };
  std::vector<SyntaxNode> Stack = {R.tree().root()};
  while (!Stack.empty()) {
    SyntaxNode N = Stack.back();
    Stack.pop_back();
    if (is(N, "pointer_init_declarator") || is(N, "pointer_association_statement")) {
      std::vector<SyntaxNode> K = namedChildrenOf(N);
      if (K.size() >= 2)
        Add(K.back(), "is the target of a procedure pointer, whose interface fixes the "
                      "intents of its arguments");
    } else if (is(N, "subroutine_call") || is(N, "call_expression")) {
      // The arguments are read from the call: asking an argument list for
      // its parent would walk down from the root again.
      for (SyntaxNode List : namedChildren(N)) {
        if (!is(List, "argument_list"))
          continue;
        std::string Callee = calleeName(R, N);
        std::vector<SyntaxNode> Args = namedChildrenOf(List);
        for (size_t I = 0; I < Args.size(); ++I) {
          SyntaxNode A = Args[I];
          bool Keyword = is(A, "keyword_argument");
          std::string Name = plainName(R, Keyword ? fieldOf(A, "value") : A);
          if (Name.empty() || !procedureNamed(R, Name))
            continue;
          std::string Dummy = Keyword ? plainName(R, fieldOf(A, "name")) : "";
          if (dummyInterfaceFixed(R, Callee, I, Dummy, startByte(List)))
            Add(Keyword ? fieldOf(A, "value") : A,
                "is passed as an actual argument to '" + Callee +
                    "', whose interface for it fixes the intents of its arguments");
        }
      }
    } else if (is(N, "interface") &&
               isNull(childOfType(childOfType(N, "interface_statement"), "abstract_specifier"))) {
      // An interface body for a procedure the source defines must declare
      // the intents the procedure declares.
      for (SyntaxNode Body : namedChildren(N))
        if (is(Body, "subroutine") || is(Body, "function"))
          Out.push_back({unitName(Body, R.tree()), startByte(Body),
                         "has an interface body in this source, which would then declare "
                         "other intents than the procedure"});
    } else if (is(N, "derived_type_procedures")) {
      for (SyntaxNode P : namedChildren(N)) {
        if (!is(P, "procedure_statement") || !isNull(childOfType(P, "procedure_interface")))
          continue;
        for (SyntaxNode D : namedChildren(P)) {
          SyntaxNode Method = is(D, "binding")       ? childOfType(D, "method_name")
                              : is(D, "method_name") ? D
                                                     : SyntaxNode{};
          if (!isNull(Method))
            Add(childOfType(childOfType(Method, "name"), "identifier"),
                "is bound to a derived type, and a binding must declare the intents of "
                "the binding it overrides or implements");
        }
      }
    }
    for (SyntaxNode K : namedChildren(N))
      Stack.push_back(K);
  }
  return Out;
}

// Why the intents of a procedure's dummies are fixed by an interface other
// than its own, or empty.
std::string interfaceObstacle(const FortranReader &R, const FortranUnit &U,
                              const std::vector<InterfaceUse> &Uses) {
  bool Separate = U.K == FortranUnit::ModuleProcedure;
  if (!isNull(U.Statement))
    for (SyntaxNode Q : namedChildren(U.Statement))
      if (is(Q, "procedure_qualifier") && R.lower(Q) == "module")
        Separate = true;
  if (Separate)
    return "'" + U.Name + "' is a separate module procedure: the intents of its arguments "
           "are those of its interface";
  uint32_t Begin = startByte(U.Node), End = endByte(U.Node);
  for (const InterfaceUse &Use : Uses) {
    // Inside a function, its own name is its result.
    if (Use.Name != U.Name || (Use.Byte >= Begin && Use.Byte < End))
      continue;
    return "'" + U.Name + "' " + Use.Reason;
  }
  return "";
}

// What the procedures that U hosts do to U's dummy Name through host
// association: Changed when one changes it (or may: a hosted procedure
// without a model counts), PassedOn when one passes it to another.
enum class HostedUse { None, PassedOn, Changed };

HostedUse hostedUseOf(const FortranReader &R, const FortranUnit &U, const std::string &Name) {
  HostedUse Out = HostedUse::None;
  for (const FortranUnit *V : R.hostedWithin(U)) {
    bool Own = false;
    for (const FortranUnit *P = V; P && P != &U && !Own; P = P->Host) {
      for (SyntaxNode D : P->Dummies)
        Own = Own || R.lower(D) == Name;
      for (const FortranDeclarator &D : R.declarators(*P))
        Own = Own || D.LowerName == Name;
    }
    if (Own)
      continue;
    const ZQOpaqueFunction *F = R.functionOf(*V);
    if (!F)
      return HostedUse::Changed;
    for (const Use *Us : F->Body->allUses()) {
      if (!Us->Var || Us->Var->Name != Name || Us->Kind == UseKind::Read)
        continue;
      if (!Us->Escapes)
        return HostedUse::Changed;
      Out = HostedUse::PassedOn;
    }
  }
  return Out;
}

// Whether U or a procedure it hosts may change its local Name: an
// assignment, an update, or passing it to a procedure. Without a model of
// U, it may.
bool localMayChange(const FortranReader &R, const FortranUnit &U, const std::string &Name) {
  const ZQOpaqueFunction *F = R.functionOf(U);
  if (!F)
    return true;
  for (const Use *Us : F->Body->allUses())
    if (Us->Var && !Us->Var->IsParameter && Us->Var->Name == Name && Us->Kind != UseKind::Read)
      return true;
  return hostedUseOf(R, U, Name) != HostedUse::None;
}

// Whether an actual argument is an expression rather than a variable: a
// literal, an operation, a concatenation, a call of a function of the file
// or of an intrinsic one. A procedure may not change such an argument.
bool isExpressionArgument(const FortranReader &R, SyntaxNode A) {
  if (isFortranName(A) || is(A, "derived_type_member_expression"))
    return false;
  if (is(A, "call_expression")) {
    std::string Callee = calleeName(R, A);
    if (Callee.empty())
      return false;
    for (const FortranUnit *V : R.named(Callee))
      if (V->K == FortranUnit::Function)
        return true;
    return intrinsicOf(Callee).Kind != IntrinsicKind::None;
  }
  return true;
}

// The actual arguments of the source that are expressions, by callee (lower
// case): their positions, or their keywords (lower case).
struct ExpressionArguments {
  std::map<std::string, std::set<size_t>> Positions;
  std::map<std::string, std::set<std::string>> Keywords;
};

ExpressionArguments expressionArguments(const FortranReader &R) {
  ExpressionArguments Out;
  for (const auto &Caller : R.units())
    for (SyntaxNode K : Caller->Nodes) {
      if (!is(K, "subroutine_call") && !is(K, "call_expression"))
        continue;
      std::string Callee = calleeName(R, K);
      SyntaxNode Args = childOfType(K, "argument_list");
      if (Callee.empty() || isNull(Args) || !procedureNamed(R, Callee))
        continue;
      std::vector<SyntaxNode> Items = namedChildrenOf(Args);
      for (size_t I = 0; I < Items.size(); ++I) {
        bool Keyword = is(Items[I], "keyword_argument");
        SyntaxNode Value = Keyword ? fieldOf(Items[I], "value") : Items[I];
        if (isNull(Value) || !isExpressionArgument(R, Value))
          continue;
        if (Keyword)
          Out.Keywords[Callee].insert(plainName(R, fieldOf(Items[I], "name")));
        else
          Out.Positions[Callee].insert(I);
      }
    }
  return Out;
}

// The dummies of U (lower case) that some call of the source passes an
// expression: their intent may not let U change them.
std::set<std::string> dummiesGivenExpressions(const FortranReader &R, const FortranUnit &U,
                                              const ExpressionArguments &Args) {
  std::set<std::string> Out;
  if (auto It = Args.Keywords.find(U.Name); It != Args.Keywords.end())
    Out = It->second;
  if (auto It = Args.Positions.find(U.Name); It != Args.Positions.end())
    for (size_t I : It->second)
      if (I < U.Dummies.size())
        Out.insert(R.lower(U.Dummies[I]));
  return Out;
}

class FortranDeclarationChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    FortranFixWriter Fixes(R);
    std::optional<std::vector<InterfaceUse>> Uses;
    std::optional<ExpressionArguments> Args;
    for (const auto &U : R.units()) {
      implicitDeclarations(R, Fixes, *U, Out);
      if (U->isProcedure()) {
        if (!Uses) {
          Uses = interfaceUses(R);
          Args = expressionArguments(R);
        }
        argumentIntents(R, Fixes, *U, *Uses, *Args, Out);
      }
      realKinds(R, *U, Out);
      if (U->isProcedure())
        implicitSave(R, Fixes, *U, Out);
      if (U->isProcedure() && !U->BindC)
        arrayDummies(R, *U, Out);
      if (U->isProcedure() || U->K == FortranUnit::Program)
        unusedVariables(R, Fixes, *U, Out);
    }
    extensions(R, Out);
  }

private:
  // 7: a program, external procedure or module without `implicit none`
  // (module and internal procedures inherit their host's).
  static void implicitDeclarations(const FortranReader &R, const FortranFixWriter &Fixes,
                                   const FortranUnit &U, CheckCollector &Out) {
    bool Scoping = U.K == FortranUnit::Program || U.K == FortranUnit::Module ||
                   ((U.K == FortranUnit::Subroutine || U.K == FortranUnit::Function) && !U.Host);
    if (!Scoping || R.implicitNone(U))
      return;
    ZQOpaqueCheckAutoFixContext X;
    R.setProcedure(X, U);
    X.Insertion = implicitNoneInsertion(R, U);
    ZQOpaqueCheck &C = Out.functionCheck(CheckImplicitDeclarations, X.Procedure);
    offerFix(C, Fixes.implicitNone(U, X.Insertion));
    C.Context = std::move(X);
    C.Suggestion = std::string(U.isModule() ? "Add 'implicit none' to module '"
                                            : "Add 'implicit none' to '") +
                   U.Name + "' and declare every variable it uses explicitly";
  }

  // 8: dummy arguments (not procedures) declared without an intent.
  static void argumentIntents(const FortranReader &R, const FortranFixWriter &Fixes,
                              const FortranUnit &U, const std::vector<InterfaceUse> &Uses,
                              const ExpressionArguments &Args, CheckCollector &Out) {
    if (U.Dummies.empty())
      return;
    std::set<std::string> WithIntent, Procedures;
    std::map<std::string, SyntaxNode> Declared;
    for (const FortranDeclarator &D : R.declarators(U)) {
      Declared.try_emplace(D.LowerName, D.Name);
      if (hasAttribute(R, D, "intent"))
        WithIntent.insert(D.LowerName);
      if (hasAttribute(R, D, "external") || is(D.Type, "procedure"))
        Procedures.insert(D.LowerName);
    }
    // Dummy procedures the unit calls: `call f(...)`, or `f(...)` for a
    // name no declaration makes an array or a character string.
    std::set<std::string> NotCallable;
    for (const FortranDeclarator &D : R.declarators(U))
      if (declaredRank(D.Declarator, D.Statement, R.tree()) != 0 ||
          (!isNull(D.Type) && lowerName(R.text(D.Type)).compare(0, 9, "character") == 0))
        NotCallable.insert(D.LowerName);
    for (SyntaxNode K : U.Nodes) {
      std::string Callee = calleeName(R, K);
      if (!Callee.empty() && (is(K, "subroutine_call") || !NotCallable.count(Callee)))
        Procedures.insert(Callee);
    }
    // Dummy procedures described in an interface block.
    for (SyntaxNode K : namedChildren(U.Node))
      if (is(K, "interface"))
        for (SyntaxNode Body : namedChildren(K))
          if (is(Body, "subroutine") || is(Body, "function"))
            Procedures.insert(unitName(Body, R.tree()));
    const ZQOpaqueFunction *F = R.functionOf(U);
    ZQOpaqueCheckRelatedCode Related;
    Related.Subtitle = "Arguments without intent, with the intent their uses suggest";
    // Dummies the extents of declarations use are read on entry, however
    // the body goes on to assign them.
    std::set<std::string> InExtents;
    for (const FortranDeclarator &D : R.declarators(U))
      for (SyntaxNode E : declaredExtents(D.Declarator, D.Statement, R.tree())) {
        std::vector<SyntaxNode> Stack = {E};
        while (!Stack.empty()) {
          SyntaxNode N = Stack.back();
          Stack.pop_back();
          if (isFortranName(N))
            InExtents.insert(R.lower(N));
          for (SyntaxNode K : namedChildren(N))
            Stack.push_back(K);
        }
      }
    ZQOpaqueCheckAutoFixContext X;
    std::set<std::string> ChangedByHosted;
    for (SyntaxNode Dummy : U.Dummies) {
      std::string Name = R.lower(Dummy);
      if (WithIntent.count(Name) || Procedures.count(Name))
        continue;
      auto It = Declared.find(Name);
      ZQOpaquePosition Where = R.at(It != Declared.end() ? It->second : Dummy);
      // What the procedures it hosts do to it counts as its own doing.
      HostedUse Hosted = hostedUseOf(R, U, Name);
      std::string Intent = Hosted == HostedUse::None ? inferredIntent(F, Name) : "inout";
      if (Intent == "out" && InExtents.count(Name))
        Intent = "inout";
      if (Hosted == HostedUse::Changed)
        ChangedByHosted.insert(Name);
      Related.Items.push_back({Where, Name + ": intent(" + Intent + ")"});
      X.Names.push_back({Name, Intent, It != Declared.end() ? Where : ZQOpaquePosition()});
    }
    if (X.Names.empty())
      return;
    R.setProcedure(X, U);
    ZQOpaqueCheck &C = Out.functionCheck(CheckArgumentIntent, X.Procedure);
    // "Declare intent(in) for 'n', 'u' and intent(inout) for 'v' in 'f'".
    std::string Groups;
    for (const char *Intent : {"in", "out", "inout"}) {
      std::string Names;
      for (const ZQOpaqueCheckFixName &N : X.Names)
        if (N.Insert == Intent)
          Names += (Names.empty() ? "'" : ", '") + N.Name + "'";
      if (!Names.empty())
        Groups += (Groups.empty() ? "" : " and ") + std::string("intent(") + Intent +
                  ") for " + Names;
    }
    C.Suggestion = "Declare " + Groups + " in '" + U.Name + "'";
    C.mutableRelated().push_back(std::move(Related));
    // The fix declares an intent that lets the procedure change an
    // argument only where the procedure itself changes it: an argument it
    // merely passes on may come from callers as a constant.
    std::vector<ZQOpaqueCheckFixName> Fixable;
    std::vector<std::string> PassedOn, Expressions;
    std::set<std::string> GivenExpressions = dummiesGivenExpressions(R, U, Args);
    for (const ZQOpaqueCheckFixName &N : X.Names)
      if (N.Insert != "in" && GivenExpressions.count(N.Name))
        Expressions.push_back(N.Name);
      else if (N.Insert == "in" || changedInPlace(F, N.Name) || ChangedByHosted.count(N.Name))
        Fixable.push_back(N);
      else
        PassedOn.push_back(N.Name);
    std::string Obstacle = interfaceObstacle(R, U, Uses);
    offerFix(C, Obstacle.empty() ? Fixes.argumentIntents(U, Fixable, PassedOn, Expressions)
                                 : Fixes.refusedIntents(U, Obstacle));
    C.Context = std::move(X);
  }

  // 57: `double precision` and literal kind numbers (`real(8)`).
  static void realKinds(const FortranReader &R, const FortranUnit &U, CheckCollector &Out) {
    for (SyntaxNode S : U.Nodes) {
      // Declared types; `implicit` rules are legacy constructs (53).
      if (!is(S, "intrinsic_type") || is(parentOf(S), "implicit_statement"))
        continue;
      std::string Spelling = compactText(R.text(S));
      bool Double = Spelling == "doubleprecision";
      SyntaxNode Kind = fieldOf(S, "kind");
      bool LiteralKind = false;
      if (!isNull(Kind) && (Spelling.starts_with("real(") || Spelling.starts_with("complex("))) {
        std::string K = compactText(R.text(Kind));
        if (K.starts_with("(kind="))
          K = "(" + K.substr(6);
        LiteralKind = K.size() > 2 && K.front() == '(' && K.back() == ')' &&
                      K.find_first_not_of("0123456789", 1) == K.size() - 1;
      }
      if (!Double && !LiteralKind)
        continue;
      ZQOpaqueCheck &C = Out.functionCheck(CheckRealKind, R.at(S));
      C.Suggestion = "Declare the type as real(kind=...) with a kind from iso_fortran_env "
                     "(real64, ...) or selected_real_kind instead of '" +
                     lowerName(R.text(S)) + "'";
    }
  }

  // 56: assumed-size dummy arrays (`a(*)`, `a(n, *)`); 69: explicit-shape
  // dummy arrays with bounds that are not constants (`a(n)`) in module and
  // internal procedures, whose callers see their interface.
  static void arrayDummies(const FortranReader &R, const FortranUnit &U, CheckCollector &Out) {
    std::set<std::string> Dummies;
    for (SyntaxNode D : U.Dummies)
      Dummies.insert(R.lower(D));
    bool Interfaced = U.Host != nullptr;
    // The names whose values may change from call to call: the dummies and
    // the variables of the unit and its hosts (a module's variables
    // included). Named constants give constant extents, as literals do, and
    // so do names of modules the unit uses, whose declarations are
    // elsewhere (a module of constants).
    std::set<std::string> Variables = Dummies, Constants;
    for (const FortranUnit *H = &U; H; H = H->Host)
      for (const FortranDeclarator &D : R.declarators(*H))
        (hasAttribute(R, D, "parameter") ? Constants : Variables).insert(D.LowerName);
    auto ConstantBound = [&](std::string_view Bound) {
      if (Bound.empty() || Bound.find_first_not_of("0123456789+-*/() _abcdefghijklmnopqrstuvwxyz") !=
                               std::string_view::npos)
        return false;
      for (size_t I = 0; I < Bound.size();) {
        if (!isNameStart(Bound[I]) || (I > 0 && isNameChar(Bound[I - 1]))) {
          ++I;
          continue;
        }
        size_t Start = I;
        while (I < Bound.size() && isNameChar(Bound[I]))
          ++I;
        std::string Name(Bound.substr(Start, I - Start));
        if (Variables.count(Name) && !Constants.count(Name))
          return false;
      }
      return true;
    };
    for (const FortranDeclarator &D : R.declarators(U)) {
      if (!Dummies.count(D.LowerName))
        continue;
      std::vector<std::string> Extents = extentsOf(R, D);
      if (Extents.empty())
        continue;
      bool AssumedSize = Extents.back() == "*" || Extents.back().ends_with(":*");
      bool Constant = true, Explicit = true;
      for (const std::string &E : Extents) {
        Explicit = Explicit && !E.empty() && E.back() != ':' && E.back() != '*' && E != "..";
        for (size_t Colon = 0, Begin = 0; Colon != std::string::npos; Begin = Colon + 1) {
          Colon = E.find(':', Begin);
          std::string Bound = E.substr(Begin, Colon == std::string::npos ? Colon : Colon - Begin);
          Constant = Constant && ConstantBound(lowerName(Bound));
        }
      }
      if (AssumedSize) {
        ZQOpaqueCheck &C = Out.functionCheck(CheckAssumedSize, R.at(D.Name));
        C.Suggestion = "Declare '" + D.LowerName + "' as an assumed-shape array (" +
                       assumedShape(D.LowerName, Extents) + ")" +
                       (Interfaced ? std::string()
                                   : " and call '" + U.Name + "' through an explicit interface");
      } else if (Explicit && !Constant && Interfaced) {
        ZQOpaqueCheck &C = Out.functionCheck(CheckExplicitShape, R.at(D.Name));
        C.Suggestion = "Declare '" + D.LowerName + "' as an assumed-shape array (" +
                       assumedShape(D.LowerName, Extents) + ") so that its extents come with it";
      }
    }
  }

  // The assumed-shape declarator of the same rank: one colon per extent,
  // after the lower bound when it is not 1 (`a(0:n-1, m)` is `a(0:, :)`).
  static std::string assumedShape(const std::string &Name, const std::vector<std::string> &Extents) {
    std::string Out = Name + "(";
    for (size_t I = 0; I < Extents.size(); ++I) {
      size_t Colon = Extents[I].find(':');
      std::string Lower = Colon == std::string::npos ? "" : Extents[I].substr(0, Colon);
      Out += (I ? "," : "") + (Lower.empty() || Lower == "1" ? std::string() : Lower) + ":";
    }
    return Out + ")";
  }

  // The extents of a declarator's array specification, as compact texts.
  static std::vector<std::string> extentsOf(const FortranReader &R, const FortranDeclarator &D) {
    SyntaxNode List =
        is(D.Declarator, "sized_declarator") ? childOfType(D.Declarator, "size") : SyntaxNode{};
    for (SyntaxNode A : D.Attributes)
      if (isNull(List) && R.attributeWord(A) == "dimension")
        List = childOfType(A, "argument_list");
    std::vector<std::string> Out;
    if (!isNull(List))
      for (SyntaxNode E : namedChildren(List))
        Out.push_back(compactText(R.text(E)));
    return Out;
  }

  // 58: locals of a procedure initialised in their declaration, without
  // `save`: they keep their value between calls.
  static void implicitSave(const FortranReader &R, const FortranFixWriter &Fixes,
                           const FortranUnit &U, CheckCollector &Out) {
    std::set<std::string> Saved;
    for (SyntaxNode S : U.Nodes) {
      if (!is(S, "save_statement"))
        continue;
      std::vector<SyntaxNode> Names = namedChildrenOf(S);
      if (Names.empty())
        return; // a bare save statement saves every local
      for (SyntaxNode N : Names)
        Saved.insert(R.lower(N));
    }
    std::vector<FortranDeclarator> All = R.declarators(U);
    for (const FortranDeclarator &D : All)
      if (hasAttribute(R, D, "save"))
        Saved.insert(D.LowerName);
    for (const FortranDeclarator &D : All) {
      if (!is(D.Declarator, "init_declarator") && !is(D.Declarator, "data_declarator"))
        continue;
      if (hasAttribute(R, D, "parameter") || Saved.count(D.LowerName))
        continue;
      ZQOpaqueCheckAutoFixContext X;
      R.setProcedure(X, U);
      X.Variable = R.at(D.Name);
      ZQOpaqueCheck &C = Out.functionCheck(CheckImplicitSave, X.Variable);
      // `save` on the statement reaches every name it declares: D takes a
      // statement of its own unless the others are saved alike (initialised)
      // and no save statement names them (a second `save` is an error).
      std::vector<const FortranDeclarator *> Statement;
      bool OwnStatement = false;
      for (const FortranDeclarator &E : All)
        if (E.Statement == D.Statement) {
          Statement.push_back(&E);
          if (&E != &D && ((!is(E.Declarator, "init_declarator") &&
                            !is(E.Declarator, "data_declarator")) ||
                           Saved.count(E.LowerName)))
            OwnStatement = true;
        }
      offerFix(C, Fixes.explicitSave(D, Statement, OwnStatement));
      // A local the procedure changes carries its value from one call to
      // the next: an assignment on every call would start it over.
      offerFix(C, localMayChange(R, U, D.LowerName)
                      ? Fixes.refusedSplit(D, "'" + D.LowerName + "' is changed in '" + U.Name +
                                                  "' and carries its value from one call to the "
                                                  "next, which an assignment on every call would "
                                                  "lose: use the 'save' attribute")
                      : Fixes.splitInitialization(U, D));
      C.Suggestion = "Add the 'save' attribute to '" + D.LowerName +
                     "', or assign its initial value in an executable statement";
      C.Context = std::move(X);
    }
  }

  // 65: local variables declared and never referenced (the unit and its
  // internal procedures), in any branch of the preprocessor conditionals:
  // a name that only a branch the command leaves out uses is used in
  // another configuration.
  static void unusedVariables(const FortranReader &R, const FortranFixWriter &Fixes,
                              const FortranUnit &U, CheckCollector &Out) {
    // A unit the parser recovered from an error, or a main program with
    // neither its opening nor its end statement (a file that others
    // include, whose type definitions no unit holds), may have lost the
    // constructs that hold its names.
    if (hasError(U.Node) || (U.K == FortranUnit::Program && isNull(U.Statement) &&
                             isNull(childOfType(U.Node, "end_program_statement"))))
      return;
    std::set<std::string> NotLocal;
    for (SyntaxNode D : U.Dummies)
      NotLocal.insert(R.lower(D));
    if (!U.Result.empty())
      NotLocal.insert(U.Result);
    std::vector<FortranDeclarator> Candidates;
    for (const FortranDeclarator &D : R.declarators(U))
      if (!isNull(D.Type) && !is(D.Type, "procedure") && !NotLocal.count(D.LowerName) &&
          !hasAttribute(R, D, "parameter") && !hasAttribute(R, D, "external"))
        Candidates.push_back(D);
    if (Candidates.empty())
      return;
    std::map<std::string, unsigned> Mentions;
    countNames(R, U.Node, Mentions);
    if (const std::string *Text = Fixes.original())
      for (const std::string &N : conditionalCompilationNames(R, U, *Text))
        Mentions[N] += 2;
    std::optional<ConditionalNames> Conditional;
    for (const FortranDeclarator &D : Candidates) {
      if (Mentions[D.LowerName] > 1)
        continue;
      if (!Conditional)
        Conditional = Fixes.conditionalNames(U);
      if (Conditional->Used.count(D.LowerName))
        continue;
      ZQOpaqueCheck &C = Out.functionCheck(CheckUnusedVariable, R.at(D.Name));
      C.Suggestion = "Remove the unused variable '" + D.LowerName + "'";
    }
  }

  static void countNames(const FortranReader &R, SyntaxNode N,
                         std::map<std::string, unsigned> &Out) {
    for (SyntaxNode K : namedChildren(N)) {
      if (isFortranName(K))
        ++Out[R.lower(K)];
      else
        countNames(R, K, Out);
    }
  }

  // 61: star kinds (`real*8`), `byte`, `double complex` and Cray pointers,
  // one check per file.
  static void extensions(const FortranReader &R, CheckCollector &Out) {
    ZQOpaqueCheckRelatedCode Related;
    Related.Subtitle = "Compiler-specific extensions";
    findExtensions(R, R.tree().root(), Related.Items);
    if (Related.Items.empty())
      return;
    ZQOpaqueCheck &C = Out.fileCheck(CheckCompilerExtensions, R.fileStart());
    C.Suggestion = "Replace the compiler-specific extensions with standard Fortran: kinds from "
                   "iso_fortran_env (real(kind=real64) for real*8), pointers and allocatables "
                   "for Cray pointers";
    C.mutableRelated().push_back(std::move(Related));
  }

  static void findExtensions(const FortranReader &R, SyntaxNode N,
                             std::vector<ZQOpaqueCheckRelatedCodeItem> &Out) {
    for (SyntaxNode K : namedChildren(N)) {
      if (is(K, "intrinsic_type")) {
        std::string Spelling = compactText(R.text(K));
        SyntaxNode Kind = fieldOf(K, "kind");
        bool Star = !isNull(Kind) && compactText(R.text(Kind)).starts_with("*") &&
                    !Spelling.starts_with("character");
        if (Star || Spelling == "byte" || Spelling.starts_with("doublecomplex"))
          Out.push_back({R.at(K), lowerName(R.text(K))});
        continue;
      }
      if (is(K, "cray_pointer_declaration")) {
        Out.push_back({R.at(K), std::string("Cray pointer")});
        continue;
      }
      findExtensions(R, K, Out);
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranDeclarationChecks() {
  return std::make_unique<FortranDeclarationChecks>();
}

} // namespace zq
