// A compact binary form of translation units: varints, length-prefixed
// strings, and variables as indexes into a table at the front. The uses of
// the scopes come last, a block per scope, so that a replay reads them only
// when they are asked for.
#include "model/UnitSerialization.h"

#include "model/SerialCoding.h"

#include <map>
#include <stdexcept>

namespace zq {

namespace {

// Fields are written without names or tags, so any change to their order or number needs a new
// value here; otherwise old records would be misread.
constexpr uint64_t FormatVersion = 21;

using serial::Reader;
using serial::Writer;
using serial::gather;

} // namespace

namespace serial {

// Numbers variables in the order they are first met: i, a, i gives i index 0 and a index 1.
// emplace refuses a pointer it already holds, so a repeat keeps its first index. FindingsWriter
// makes the same walk to get matching numbers.
void gather(const ScopeNode &N, std::vector<const VarInfo *> &Out,
            std::map<const VarInfo *, uint64_t> &Index) {
  auto Add = [&](const VarInfo *V) {
    if (V && Index.emplace(V, Out.size()).second)
      Out.push_back(V);
  };
  Add(N.Induction.get());
  for (const Use &U : N.uses()) {
    Add(U.Var.get());
    // Subscripts name variables by pointer, and those need an index even if no use of their own
    // mentions them.
    for (const AffineForm &F : U.Subscripts)
      for (auto &[V, K] : F.Coefficients)
        Add(V);
  }
  for (const VarRef &V : N.Declared)
    Add(V.get());
  for (const ScopeRef &C : N.Children)
    gather(*C, Out, Index);
}

} // namespace serial

// Variables are gathered before anything is written, because the scopes, checks and uses that
// follow refer to them by index. The order of the fields here must mirror deserializeUnit.
std::string serializeUnit(const TranslationUnit &Unit) {
  Writer W;
  std::vector<const VarInfo *> Vars;
  for (const auto &F : Unit.Functions)
    gather(*F->Body, Vars, W.Index);
  W.u(Vars.size());
  for (const VarInfo *V : Vars) {
    W.s(V->Name);
    // Each variable must have a type. It is written out in full per variable, so variables that
    // shared one TypeInfo get separate, equal ones when read back.
    const TypeInfo &T = *V->Type;
    W.b(T.Valid);
    W.u(T.Kind);
    W.b(T.Floating);
    W.s(T.Spelling);
    W.u(T.Extents.size());
    for (long long E : T.Extents)
      W.i(E);
    W.u(T.LowerBounds.size());
    for (long long E : T.LowerBounds)
      W.i(E);
    W.u(T.Fields.size());
    for (const FieldInfo &F : T.Fields) {
      W.s(F.Name);
      W.b(F.Pointer);
      W.b(F.Allocatable);
      W.b(F.Array);
    }
    W.u(V->Lang);
    W.pos(V->Declaration);
    W.b(V->IsParameter);
    W.b(V->IsGlobal);
    W.b(V->IsOptional);
    W.u(V->MacroExtents.size());
    for (const std::string &E : V->MacroExtents)
      W.s(E);
  }
  W.s(Unit.Path);
  W.b(Unit.Parsed);
  W.i(Unit.SourceSupport);
  W.msgs(Unit.Diagnostics);
  W.u(Unit.Includes.size());
  for (const std::string &I : Unit.Includes)
    W.s(I);
  W.u(Unit.Directives.size());
  for (const DirectiveInfo &D : Unit.Directives) {
    W.s(D.Text);
    W.pos(D.Where);
  }
  W.u(Unit.Functions.size());
  for (const auto &F : Unit.Functions) {
    W.s(F->Name);
    W.u(F->Lang);
    W.pos(F->Position);
    W.b(F->Compiled);
    W.scope(*F->Body);
  }
  W.u(Unit.Checks.size());
  for (const UnitCheck &C : Unit.Checks)
    W.check(C);
  // Writes one block per scope without naming the scope, so the reader has to walk the same
  // preorder.
  W.deferredUses(Unit.scopesInPreorder());
  return W.finish(FormatVersion);
}

// Gives a whole unit or none: another version, a bad function index, leftover bytes or an
// exception from the reader all end in nullopt, and then Variables is left untouched.
std::optional<TranslationUnit>
deserializeUnit(const std::shared_ptr<const std::string> &Bytes,
                std::vector<VarRef> *Variables) {
  try {
    Reader R(*Bytes);
    // Compared before the rest is decoded, since the layout of what follows depends on it.
    if (R.u() != FormatVersion)
      return std::nullopt;
    R.pathTable();
    R.Shared = Bytes;
    for (size_t N = R.count(); N; --N) {
      auto V = std::make_shared<VarInfo>();
      V->Name = R.s();
      auto T = std::make_shared<TypeInfo>();
      T->Valid = R.b();
      T->Kind = static_cast<VariableKind>(R.u());
      T->Floating = R.b();
      T->Spelling = R.s();
      for (size_t E = R.countInto(T->Extents); E; --E)
        T->Extents.push_back(R.i());
      for (size_t E = R.countInto(T->LowerBounds); E; --E)
        T->LowerBounds.push_back(R.i());
      for (size_t E = R.countInto(T->Fields); E; --E) {
        FieldInfo F;
        F.Name = R.s();
        F.Pointer = R.b();
        F.Allocatable = R.b();
        F.Array = R.b();
        T->Fields.push_back(std::move(F));
      }
      V->Type = T;
      V->Lang = static_cast<Language>(R.u());
      V->Declaration = R.pos();
      V->IsParameter = R.b();
      V->IsGlobal = R.b();
      V->IsOptional = R.b();
      for (size_t E = R.countInto(V->MacroExtents); E; --E)
        V->MacroExtents.push_back(R.s());
      // Keeps the order in which gather numbered the variables, so the indexes read later find the
      // right ones.
      R.Vars.push_back(V);
    }
    TranslationUnit U;
    U.Path = R.s();
    U.Parsed = R.b();
    U.SourceSupport = static_cast<int>(R.i());
    U.Diagnostics = R.msgs();
    for (size_t N = R.countInto(U.Includes); N; --N)
      U.Includes.push_back(R.s());
    for (size_t N = R.countInto(U.Directives); N; --N) {
      DirectiveInfo D;
      D.Text = R.s();
      D.Where = R.pos();
      U.Directives.push_back(std::move(D));
    }
    for (size_t N = R.countInto(U.Functions); N; --N) {
      auto F = std::make_unique<ZQOpaqueFunction>();
      F->Name = R.s();
      F->Lang = static_cast<Language>(R.u());
      F->Position = R.pos();
      F->Compiled = R.b();
      F->Body = R.scope();
      U.Functions.push_back(std::move(F));
    }
    for (size_t N = R.countInto(U.Checks); N; --N) {
      U.Checks.push_back(R.check());
      // The functions are complete by now, so the index can be checked against them: with 3
      // functions, 3 and above are refused.
      if (U.Checks.back().Function >= static_cast<int>(U.Functions.size()))
        return std::nullopt;
    }
    // The uses stay in their blocks, each found by its length.
    auto Deferred = std::make_shared<serial::DeferredUses>();
    // One object serves all the scopes. It carries the bytes, paths and variables because R is
    // gone by the time the uses are decoded.
    Deferred->Bytes = Bytes;
    Deferred->Paths = R.paths();
    Deferred->Vars = R.Vars;
    for (const ScopeRef &N : U.scopesInPreorder()) {
      size_t Length = R.count();
      // A zero length means there is nothing to defer for this scope.
      if (!Length)
        continue;
      // The position has to be taken before the skip: a block of 40 bytes at 1000 is deferred as
      // 1000, and reading goes on at 1040.
      N->deferUses(Deferred, R.position());
      R.skip(Length);
    }
    if (!R.atEnd())
      return std::nullopt;
    // Moved out only after the last check has passed; Deferred has taken its own copy of the table
    // above.
    if (Variables)
      *Variables = std::move(R.Vars);
    return U;
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

// Only the leading version number is read. Bytes too damaged to yield one make the reader throw
// and count as damaged, not as another format.
bool isUnitOfOtherFormat(const std::string &Bytes) {
  try {
    Reader R(Bytes);
    return R.u() != FormatVersion;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace zq
