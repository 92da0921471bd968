// The expressions of a Fortran procedure: references, members, calls,
// arguments and affine subscripts.
#include "frontend/fortran/ProcedureBuilder.h"

#include "frontend/fortran/ConstantExpression.h"
#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/ProcedureSyntax.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zq {

namespace {

// Walks the expressions of a procedure and records on the current scope which variables they use,
// how many operations they cost and which calls may have unknown effects. expression handles what
// is read, lvalue what is written or updated; both hand parentheses to reference and component
// selections to member. Since name(...) may be an element, a section, a substring or a call,
// reference tests these in a fixed order and leaves the call for last. Subscripts are read through
// expression before affine turns them into linear forms, because reading enters undeclared names
// in the symbol table.
bool isFloatingLiteral(std::string_view Text) {
  if (Text.empty())
    return false;
  // Hexadecimal digits include d and e, so z'1E' has to be turned away before the exponent search.
  char First = static_cast<char>(std::tolower(static_cast<unsigned char>(Text[0])));
  if (First == 'b' || First == 'o' || First == 'z')
    return false; // BOZ
  // The kind suffix goes first, as its letters would mislead the search: 1_dp holds a d but is an
  // integer, while 1d0 and 1.0_dp are floating.
  std::string_view Digits = Text.substr(0, Text.find('_'));
  return Digits.find_first_of(".eEdDqQ") != std::string_view::npos;
}

} // namespace

// ---------------------------------------------------------------------------
// Expressions.

bool ProcedureBuilder::isArrayReference(SyntaxNode Call) {
  SyntaxNode Callee = calleeOf(Call);
  if (!isNameNode(Callee))
    return false;
  // find only looks, where symbolOf would declare the name. A declared name is decided by its
  // symbol alone; an undeclared one counts as an array only if the unit assigns to it with
  // subscripts and it is neither an intrinsic nor a procedure of the file. An undeclared f that is
  // merely read, as in y = f(i), is thus taken for a call.
  const FortranSymbol *S = Table->find(name(Callee));
  if (S)
    return S->Var && S->IsArray;
  std::string N = name(Callee);
  return AssignedArrays.count(N) && intrinsicOf(N).Kind == IntrinsicKind::None &&
         !File.Procedures.count(N);
}

bool ProcedureBuilder::readsElement(SyntaxNode E) {
  if (is(E, "call_expression") && isArrayReference(E))
    return true;
  for (SyntaxNode K : namedChildren(E))
    if (readsElement(K))
      return true;
  return false;
}

// The returned Value says only whether the result is floating; uses and operation counts are left
// on Current as the walk goes. Operands are visited before their operator is counted, so a * b + 1
// with real a and b records the read of a, then of b, and adds two Flops.
ProcedureBuilder::Value ProcedureBuilder::expression(SyntaxNode E) {
  Value V;
  if (isNull(E))
    return V;
  std::string_view T = typeOf(E);
  if (T == "identifier" || T == "macro_identifier") {
    // Named constants are values, not storage: they take no clauses.
    const FortranSymbol *S = symbolOf(E);
    if (S && S->Var) {
      if (!S->IsConstant)
        addUse(S->Var, UseKind::Read, 0, E);
      V.Floating = S->Var->Type->Floating;
    }
    return V;
  }
  if (T == "number_literal") {
    V.Floating = isFloatingLiteral(Tree.textOf(E));
    return V;
  }
  if (T == "complex_literal") {
    V.Floating = true;
    return V;
  }
  if (T == "boolean_literal" || T == "prefixed_string_literal" || T == "null_literal" ||
      T == "string_literal" || T == "statement_label_reference" || T == "assumed_size" ||
      T == "assumed_shape" || T == "assumed_rank")
    return V;
  if (T == "parenthesized_expression") {
    for (SyntaxNode K : namedChildren(E))
      V = expression(K);
    return V;
  }
  if (T == "math_expression") {
    Value L = expression(fieldOf(E, "left"));
    Value R = expression(fieldOf(E, "right"));
    V.Floating = L.Floating || R.Floating;
    countOperation(V.Floating);
    return V;
  }
  if (T == "unary_expression") {
    V = expression(fieldOf(E, "argument"));
    if (V.Floating && operatorOf(E, Tree) == "-")
      Current->Ops.Flops++;
    return V;
  }
  if (T == "relational_expression" || T == "concatenation_expression") {
    expression(fieldOf(E, "left"));
    expression(fieldOf(E, "right"));
    Current->Ops.OtherOps++;
    return V;
  }
  if (T == "logical_expression") {
    SyntaxNode L = fieldOf(E, "left");
    if (isNull(L)) {
      // .not. x
      for (SyntaxNode K : namedChildren(E))
        expression(K);
      return V;
    }
    expression(L);
    expression(fieldOf(E, "right"));
    Current->Ops.OtherOps++;
    return V;
  }
  if (T == "call_expression")
    return reference(E, UseKind::Read, 0, false);
  if (T == "derived_type_member_expression")
    return member(E, UseKind::Read, 0, false);
  if (T == "conditional_expression") {
    Current->HasConditionals = true;
    expression(fieldOf(E, "condition"));
    // The condition is evaluated on either path, so it is read before the guard opens. Uses in
    // both branches get this offset as GuardBegin, and the push needs its matching pop or later
    // uses would look guarded.
    Guards.push_back(offsetOf(E));
    V = expression(fieldOf(E, "consequence"));
    V.Floating = expression(fieldOf(E, "alternative")).Floating || V.Floating;
    Guards.pop_back();
    return V;
  }
  if (T == "implied_do_loop_expression") {
    // (items, i = lo, hi): the items run for every index.
    SyntaxNode Control = impliedDoControl(E);
    // impliedDoControl has already read the bounds and written the index, so the control is left
    // out here; walking it again would record them twice.
    for (SyntaxNode K : namedChildren(E))
      if (K != Control && !is(K, "intrinsic_type"))
        V.Floating = expression(K).Floating || V.Floating;
    return V;
  }
  // Array constructors, keyword arguments, extents, coarray references,
  // selectors, ...: whatever they hold is read.
  for (SyntaxNode K : namedChildren(E)) {
    if (is(K, "intrinsic_type") || is(K, "derived_type") || is(K, "type_member"))
      continue;
    V.Floating = expression(K).Floating || V.Floating;
  }
  return V;
}

void ProcedureBuilder::lvalue(SyntaxNode E, UseKind Kind, char Op, bool Escapes) {
  std::string_view T = typeOf(E);
  if (T == "identifier" || T == "macro_identifier") {
    const FortranSymbol *S = symbolOf(E);
    if (S && S->Var)
      addUse(S->Var, Kind, Op, E, {}, false, {}, Escapes);
    return;
  }
  if (T == "call_expression") {
    reference(E, Kind, Op, Escapes);
    return;
  }
  if (T == "derived_type_member_expression") {
    member(E, Kind, Op, Escapes);
    return;
  }
  expression(E);
}

ProcedureBuilder::Value ProcedureBuilder::member(SyntaxNode E, UseKind Kind, char Op, bool Escapes,
                                                 bool Association) {
  // s%a, s%a%b, s(i)%a, s%a(i): a use of the root variable through its
  // first member.
  // A pointer component on the way (list(i)%ptr%x) reaches an object that
  // another element may point to as well.
  Value V;
  // The loop peels components from the right and overwrites Member each time, so s%a%b ends with
  // Root s and Member a.
  SyntaxNode Root = E;
  std::string Member;
  bool Through = false;
  while (is(Root, "derived_type_member_expression")) {
    std::vector<SyntaxNode> K = namedChildrenOf(Root);
    if (K.size() < 2)
      break;
    // With Association the outermost component is exempt: in nullify(s%p) the pointer p itself
    // changes and its target is not reached.
    if (std::optional<Component> C = componentOf(Root);
        C && C->Pointer && !(Association && Root == E))
      Through = true;
    Member = name(K.back());
    Root = K.front();
  }
  if (is(Root, "call_expression") && isArrayReference(Root)) {
    // An element of an array of structures.
    SyntaxNode Args = argumentListOf(Root);
    SyntaxNode Name = calleeOf(Root);
    const FortranSymbol *S = symbolOf(Name);
    if (!S || !S->Var)
      return V;
    std::vector<AffineForm> Forms;
    for (SyntaxNode A : namedChildren(Args)) {
      expression(A);
      Forms.push_back(affine(A));
    }
    Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
    // The size is taken before Forms is moved away. All subscripts are marked when a pointer lies
    // on the way, since list(1)%ptr%x and list(2)%ptr%x may be the same object.
    unsigned Selecting = Through ? static_cast<unsigned>(Forms.size()) : 0;
    addUse(S->Var, Kind, Op, Root, std::move(Forms), true, Member, Escapes);
    Current->mutableUses().back().PointerSubscripts = Selecting;
    Current->mutableUses().back().MemberOfElement = true;
    V.Floating = isFloating(E);
    return V;
  }
  V.Floating = isFloating(E);
  if (isNameNode(Root)) {
    const FortranSymbol *S = symbolOf(Root);
    if (S && S->Var) {
      Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
      addUse(S->Var, Kind, Op, Root, {}, false, Member, Escapes);
    }
    return V;
  }
  // An element of a component array (s%arr(i)%x): used as the member's
  // element, written when the whole is written.
  size_t Before = Current->mutableUses().size();
  if (is(Root, "call_expression"))
    reference(Root, Kind, Op, Escapes);
  else
    expression(Root);
  // The walk may have added no use, and back() would then be an older, unrelated one; comparing
  // with Before rules that out.
  if (Through && Current->mutableUses().size() > Before && Current->mutableUses().back().IsElement)
    Current->mutableUses().back().PointerSubscripts =
        static_cast<unsigned>(Current->mutableUses().back().Subscripts.size());
  return V;
}

// Works together with componentOf, each calling the other one level further in: for a%b%c the type
// of a gives component b, whose type gives c. Subscripts are dropped, as an element has the type
// of its array, and an empty string means unknown.
std::string ProcedureBuilder::typeNameOf(SyntaxNode E) {
  if (isNameNode(E)) {
    const FortranSymbol *S = Table->find(name(E));
    return S ? S->TypeName : std::string();
  }
  if (is(E, "call_expression"))
    return typeNameOf(calleeOf(E));
  if (is(E, "derived_type_member_expression")) {
    std::optional<Component> C = componentOf(E);
    return C ? C->TypeName : std::string();
  }
  return "";
}

std::optional<Component> ProcedureBuilder::componentOf(SyntaxNode Member) {
  std::vector<SyntaxNode> K = namedChildrenOf(Member);
  if (K.size() < 2)
    return std::nullopt;
  const DerivedTypeInfo *T = Table->findType(typeNameOf(K.front()));
  if (!T)
    return std::nullopt;
  auto It = T->Components.find(name(K.back()));
  if (It == T->Components.end())
    return std::nullopt;
  return It->second;
}

bool ProcedureBuilder::boundProcedure(SyntaxNode Member) {
  std::vector<SyntaxNode> K = namedChildrenOf(Member);
  if (K.size() < 2)
    return false;
  std::string Name = name(K.back());
  const DerivedTypeInfo *T = Table->findType(typeNameOf(K.front()));
  // Up the chain of extended types, a bounded number of steps.
  for (int Depth = 0; T && Depth < 32; ++Depth) {
    if (T->Bindings.count(Name))
      return true;
    // A component of this name hides a binding further up, so the climb stops there.
    if (T->Components.count(Name) || T->Parent.empty())
      return false;
    T = Table->findType(T->Parent);
  }
  return false;
}

bool ProcedureBuilder::isFloating(SyntaxNode Reference) {
  // x, a(i), s%x, s%a(i), s(i)%x: the type of what the reference names.
  while (is(Reference, "call_expression"))
    Reference = calleeOf(Reference);
  if (is(Reference, "derived_type_member_expression")) {
    std::optional<Component> C = componentOf(Reference);
    return C && C->Floating;
  }
  if (isNameNode(Reference)) {
    const FortranSymbol *S = Table->find(name(Reference));
    return S && S->Var && S->Var->Type->Floating;
  }
  return false;
}

ProcedureBuilder::Value ProcedureBuilder::reference(SyntaxNode Call, UseKind Kind, char Op,
                                                    bool Escapes) {
  Value V;
  SyntaxNode Callee = calleeOf(Call);
  SyntaxNode Args = argumentListOf(Call);
  // s%f(x) and s%a(i) have the same syntax, so the bindings of the type must be consulted before
  // the component branch below; otherwise a call would be recorded as the use of an element.
  if (is(Callee, "derived_type_member_expression") && boundProcedure(Callee)) {
    // s%f(x): a call of a procedure bound to the type of s, which may
    // change its arguments, and s, passed as the object, as a call
    // without an interface may.
    Current->HasUnknownCalls = true;
    for (SyntaxNode A : namedChildren(Args))
      argument(A, Intent::None, false);
    argument(namedChildrenOf(Callee).front(), Intent::None, false);
    return V;
  }
  if (is(Callee, "derived_type_member_expression")) {
    // s%a(i): an element of a component array.
    std::vector<AffineForm> Forms;
    bool Section = false;
    for (SyntaxNode A : namedChildren(Args)) {
      expression(A);
      Section = Section || is(A, "extent_specifier");
      Forms.push_back(affine(A));
    }
    SyntaxNode Root = Callee;
    std::string Member;
    while (is(Root, "derived_type_member_expression")) {
      std::vector<SyntaxNode> K = namedChildrenOf(Root);
      if (K.size() < 2)
        break;
      Member = name(K.back());
      Root = K.front();
    }
    if (isNameNode(Root)) {
      if (const FortranSymbol *S = symbolOf(Root); S && S->Var) {
        Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
        if (Section)
          addUse(S->Var, Kind, Op, Root, {}, false, Member, Escapes);
        else
          addUse(S->Var, Kind, Op, Root, std::move(Forms), true, Member, Escapes);
        V.Floating = isFloating(Callee);
      }
      return V;
    }
    // For s(i)%a(j) the root is itself an element. member records s with subscript i and Member a;
    // j has been read above but is not kept as a subscript of the use.
    member(Callee, Kind, Op, Escapes);
    return V;
  }
  if (!isNameNode(Callee)) {
    // A substring of an element, a call through an expression, ...
    if (is(Callee, "call_expression"))
      reference(Callee, Kind, Op, Escapes);
    else
      expression(Callee);
    for (SyntaxNode A : namedChildren(Args))
      expression(A);
    return V;
  }
  std::string N = name(Callee);
  const FortranSymbol *S = Table->find(N);
  bool Array = isArrayReference(Call);
  if (Array && !S)
    S = symbolOf(Callee, /*AsArray=*/true);
  if (Array && S && S->Var) {
    std::vector<SyntaxNode> Items = namedChildrenOf(Args);
    // a(1:n, j) has no single element to describe, so one such subscript turns the use into one of
    // the whole variable, with no Forms and no MemOps.
    bool Section = std::any_of(Items.begin(), Items.end(), [](SyntaxNode A) {
      return is(A, "extent_specifier") || is(A, "multiple_subscript") ||
             is(A, "multiple_subscript_triplet");
    });
    std::vector<AffineForm> Forms;
    for (SyntaxNode A : Items) {
      expression(A);
      if (!Section)
        Forms.push_back(affine(A));
    }
    V.Floating = S->Var->Type->Floating;
    if (Section) {
      // An array section: the variable as a whole.
      addUse(S->Var, Kind, Op, Callee, {}, false, {}, Escapes);
      return V;
    }
    Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
    addUse(S->Var, Kind, Op, Callee, std::move(Forms), true, {}, Escapes);
    return V;
  }
  if (S && S->Var && S->IsCharacter && !S->IsProcedure) {
    // A substring.
    for (SyntaxNode A : namedChildren(Args))
      expression(A);
    addUse(S->Var, Kind, Op, Callee, {}, false, {}, Escapes);
    return V;
  }
  // A write or update is taken as a sign of an array; with Escapes set the question stays open and
  // the reference goes on to call.
  if (Kind != UseKind::Read && !Escapes) {
    // Written with parentheses but not known as an array: an array whose
    // declaration this file does not show.
    if (const FortranSymbol *Sym = symbolOf(Callee, true); Sym && Sym->Var) {
      for (SyntaxNode A : namedChildren(Args))
        expression(A);
      addUse(Sym->Var, Kind, Op, Callee, {}, false, {}, Escapes);
    }
    return V;
  }
  return call(N, Args, Callee);
}

ProcedureBuilder::Value ProcedureBuilder::call(const std::string &N, SyntaxNode Args,
                                               SyntaxNode Where) {
  Value V;
  std::vector<SyntaxNode> Items = isNull(Args) ? std::vector<SyntaxNode>() : namedChildrenOf(Args);
  const FortranSymbol *Declared = Table->find(N);
  // A variable or procedure of the program takes precedence over the intrinsic of the same name,
  // so a file that defines its own sum is not counted as using the built-in one.
  IntrinsicInfo In = Declared && (Declared->Var || Declared->Procedure) ? IntrinsicInfo()
                                                                        : intrinsicOf(N);
  if (File.Procedures.count(N))
    In = IntrinsicInfo();
  switch (In.Kind) {
  case IntrinsicKind::Math:
  case IntrinsicKind::Reduction:
  case IntrinsicKind::Conversion: {
    bool Floating = false;
    for (SyntaxNode A : Items)
      Floating = expression(is(A, "keyword_argument") ? fieldOf(A, "value") : A).Floating ||
                 Floating;
    // A fixed result type wins; otherwise one floating operand is enough. Conversions count no
    // operation, and a reduction counts a single one, whatever the size of its array.
    V.Floating = In.FloatingResult || (!In.IntegerResult && Floating);
    if (In.Kind != IntrinsicKind::Conversion) {
      Current->HasMathCalls = true;
      countOperation(V.Floating);
    }
    return V;
  }
  case IntrinsicKind::Inquiry: {
    // size(a), lbound(a, 1), allocated(a): the bounds, not the elements;
    // huge(x), kind(x), len(s): properties of the type, not the value
    // (associated(p) and present(x) still use the entity as a whole).
    bool ValueFree = N == "huge" || N == "tiny" || N == "epsilon" || N == "digits" ||
                     N == "kind" || N == "len";
    for (size_t I = 0; I < Items.size(); ++I) {
      SyntaxNode A = Items[I];
      SyntaxNode E = is(A, "keyword_argument") ? fieldOf(A, "value") : A;
      const FortranSymbol *S = isNameNode(E) ? Table->find(name(E)) : nullptr;
      // In size(a, n) the array a is skipped but n is read. In huge(x) only the first positional
      // argument is skipped, so a keyword argument is read unless it names an array.
      if (S && (S->IsArray || (ValueFree && I == 0 && !is(A, "keyword_argument"))))
        continue;
      expression(E);
    }
    V.Floating = In.FloatingResult;
    return V;
  }
  case IntrinsicKind::Effect:
    Current->HasUnknownCalls = true;
    for (SyntaxNode A : Items)
      argument(A, Intent::Out, true);
    return V;
  case IntrinsicKind::None:
    break;
  }
  if (N == FunctionName)
    unsupported(UnsupportedFeature::Recursion, Where);
  // The signature is looked for in order: the procedure attached to the declared symbol, then the
  // file's own, then the ExternalProcedure lookup when one is set. That last step is skipped for a
  // name declared as a plain variable.
  auto It = File.Procedures.find(N);
  const ProcedureInfo *Info = It == File.Procedures.end() ? nullptr : &It->second;
  if (Declared && Declared->Procedure)
    Info = Declared->Procedure.get();
  else if (!Info && File.ExternalProcedure && (!Declared || !Declared->Var || Declared->IsProcedure))
    Info = File.ExternalProcedure(N);
  if (!Info || !Info->Pure)
    Current->HasUnknownCalls = true;
  for (size_t I = 0; I < Items.size(); ++I) {
    // Intents are matched by position. A keyword argument can name a dummy at another position, so
    // it falls back to the cautious treatment in argument, as do surplus arguments.
    bool Known = Info && I < Info->Intents.size() && !is(Items[I], "keyword_argument");
    argument(Items[I], Known ? Info->Intents[I] : Intent::None, Known);
  }
  // The result's type: the declared type of the name, else the implicit one.
  if (Declared && Declared->Var)
    V.Floating = Declared->Var->Type->Floating;
  else if (!N.empty() && N[0] >= 'a' && N[0] <= 'z' && !UnitTable->Implicit.None)
    V.Floating = UnitTable->Implicit.Floating[N[0] - 'a'];
  return V;
}

void ProcedureBuilder::argument(SyntaxNode Arg, Intent In, bool Known) {
  // Fortran passes variables by reference: without an interface that says
  // otherwise, the callee may read and change them.
  SyntaxNode E = is(Arg, "keyword_argument") ? fieldOf(Arg, "value") : Arg;
  if (isNull(E))
    return;
  bool Variable = isNameNode(E) || is(E, "derived_type_member_expression") ||
                  (is(E, "call_expression") && isArrayReference(E));
  if (isNameNode(E)) {
    const FortranSymbol *S = Table->find(name(E));
    Variable = !S || (S->Var && !S->IsConstant);
  }
  if (!Variable) {
    expression(E);
    return;
  }
  // The last branch is the cautious one, for a missing interface or an intent that is neither in
  // nor out: the variable is both read and written, and Escapes is set.
  if (Known && In == Intent::In)
    expression(E);
  else if (Known && In == Intent::Out)
    lvalue(E, UseKind::Write, 0);
  else
    lvalue(E, UseKind::Update, '?', /*Escapes=*/true);
}

// Describes E as a constant plus multiples of scalar integer variables, with Valid false where
// that fails: 2 * i - 1 gives coefficient 2 for i and Constant -1. Nothing is recorded on the
// scope, so the reads in E need a separate walk through expression.
AffineForm ProcedureBuilder::affine(SyntaxNode E) {
  AffineForm F;
  F.Text = compactText(Tree.textOf(E));
  std::string_view T = typeOf(E);
  if (T == "number_literal") {
    std::optional<long long> V = integerLiteral(Tree.textOf(E));
    F.Valid = V.has_value();
    F.Constant = V.value_or(0);
    return F;
  }
  if (T == "identifier") {
    // The reference code calls expression first, so an implicitly typed index such as i has its
    // symbol by now; without that order the lookup would find nothing and the form would be
    // invalid.
    const FortranSymbol *S = Table->find(name(E));
    if (S && S->IsConstant && S->Value) {
      F.Constant = *S->Value;
      return F;
    }
    if (S && S->Var && !S->IsArray && S->IsInteger && S->Var->Type->Kind == KindScalar) {
      F.Coefficients[S->Var.get()] = 1;
      return F;
    }
    F.Valid = false;
    return F;
  }
  if (T == "parenthesized_expression") {
    std::vector<SyntaxNode> K = namedChildrenOf(E);
    if (K.size() == 1) {
      AffineForm Inner = affine(K[0]);
      Inner.Text = F.Text;
      return Inner;
    }
  }
  if (T == "unary_expression") {
    std::string Op = operatorOf(E, Tree);
    AffineForm Inner = affine(fieldOf(E, "argument"));
    if (Op == "-") {
      // -(i - 1) turns Constant -1 into 1 and the coefficient of i from 1 into -1; both parts must
      // flip together.
      Inner.Constant = -Inner.Constant;
      for (auto &[V, K] : Inner.Coefficients)
        K = -K;
    } else if (Op != "+") {
      Inner.Valid = false;
    }
    Inner.Text = F.Text;
    return Inner;
  }
  if (T == "math_expression") {
    std::string Op = operatorOf(E, Tree);
    F.combine(affine(fieldOf(E, "left")), Op.size() == 1 ? Op[0] : 0,
              affine(fieldOf(E, "right")));
    return F;
  }
  // Not affine; a subscript that reads another array is an indirection.
  F.Valid = false;
  // a(idx(i)) comes here for idx(i): Valid is false and Indirect true, while a function call such
  // as f(i) leaves both false.
  F.Indirect = readsElement(E);
  return F;
}

} // namespace zq
