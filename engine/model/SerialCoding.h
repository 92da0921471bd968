// The pieces of the compact binary form the database stores: varints,
// length-prefixed strings, variables as indexes into a table written
// before them, and file paths as indexes into a table at the front of the
// record (a unit's positions name a few files many times). The
// model (UnitSerialization) and a unit's findings
// (visit/FindingsSerialization) are written with them.
#ifndef ZQ_MODEL_SERIALCODING_H
#define ZQ_MODEL_SERIALCODING_H

#include "model/TranslationUnit.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace zq::serial {

class Writer {
public:
  std::string Out;
  std::map<const VarInfo *, uint64_t> Index;

  void u(uint64_t V) {
    while (V >= 0x80) {
      Out.push_back(static_cast<char>((V & 0x7F) | 0x80));
      V >>= 7;
    }
    Out.push_back(static_cast<char>(V));
  }
  void i(int64_t V) { u((static_cast<uint64_t>(V) << 1) ^ static_cast<uint64_t>(V >> 63)); }
  void b(bool V) { u(V ? 1 : 0); }
  void s(const std::string &V) {
    u(V.size());
    Out.append(V);
  }
  // The path: 0 for none, K for the K-th path of the record's table.
  void pos(const ZQOpaquePosition &P) {
    b(P.Valid);
    if (!P.FilePath) {
      u(0);
    } else if (LastPath && *LastPath == *P.FilePath) {
      u(LastPathCode);
    } else {
      auto [It, New] = Paths.try_emplace(*P.FilePath, Paths.size() + 1);
      if (New)
        PathOrder.push_back(&It->first);
      u(It->second);
      LastPath = &It->first;
      LastPathCode = It->second;
    }
    u(P.Line);
    u(P.Column);
    u(P.FileOffset);
  }
  /// The record: its format version, the table of the paths its positions
  /// name, then what was written. With the whole table first, any part of
  /// the record can be read on its own.
  std::string finish(uint64_t Version) {
    Writer Head;
    Head.u(Version);
    Head.u(PathOrder.size());
    for (const std::string *P : PathOrder)
      Head.s(*P);
    Head.Out.reserve(Head.Out.size() + Out.size());
    Head.Out += Out;
    return std::move(Head.Out);
  }
  void msg(const ZQOpaqueMessage &M) {
    i(M.Severity);
    i(M.Id);
    b(M.Description.has_value());
    if (M.Description)
      s(*M.Description);
    u(M.Locations.size());
    for (const ZQOpaquePosition &P : M.Locations)
      pos(P);
  }
  void msgs(const std::vector<ZQOpaqueMessage> &Ms) {
    u(Ms.size());
    for (const ZQOpaqueMessage &M : Ms)
      msg(M);
  }
  void var(const VarInfo *V) { u(V ? Index.at(V) + 1 : 0); }
  void affine(const AffineForm &F) {
    b(F.Valid);
    b(F.Indirect);
    i(F.Constant);
    u(F.Coefficients.size());
    for (auto &[V, K] : F.Coefficients) {
      var(V);
      i(K);
    }
    s(F.Text);
  }
  void use(const Use &U) {
    var(U.Var.get());
    u(static_cast<uint64_t>(U.Kind));
    u(static_cast<unsigned char>(U.UpdateOp));
    pos(U.Where);
    u(U.Subscripts.size());
    for (const AffineForm &F : U.Subscripts)
      affine(F);
    b(U.IsElement);
    s(U.Member);
    b(U.MemberOfElement);
    b(U.Escapes);
    u(U.PointerSubscripts);
    b(U.Value.has_value());
    if (U.Value)
      affine(*U.Value);
    u(U.GuardBegin);
    u(U.Order);
    u(U.Statement);
  }
  void optional(const std::optional<std::string> &V) {
    b(V.has_value());
    if (V)
      s(*V);
  }
  // Checks kept with a unit come from its source; a loop's analysis is not
  // part of them.
  void check(const UnitCheck &C) {
    const ZQOpaqueCheck &K = *C.Check;
    i(C.Function);
    u(K.Id);
    u(K.Positions.size());
    for (const ZQOpaquePosition &P : K.Positions)
      pos(P);
    optional(K.Suggestion);
    // The related code as a block, which a replay reads only when asked.
    if (K.related().empty())
      u(0);
    else
      block([&] {
        u(K.related().size());
        for (const ZQOpaqueCheckRelatedCode &R : K.related()) {
          optional(R.Subtitle);
          u(R.Items.size());
          for (const ZQOpaqueCheckRelatedCodeItem &It : R.Items) {
            pos(It.Where);
            optional(It.Title);
          }
        }
      });
    u(K.Legacy.size());
    for (const ZQOpaqueCheckLegacyConstruct &L : K.Legacy) {
      pos(L.Where);
      i(L.Offense);
    }
    const ZQOpaqueCheckAutoFixContext &X = K.Context;
    b(X.ScalarReduction);
    b(X.OnlyPureDirectives);
    optional(X.ProcedureName);
    for (const ZQOpaquePosition *P :
         {&X.Procedure, &X.Variable, &X.OuterLoop, &X.InnerLoop, &X.Insertion})
      pos(*P);
    u(X.Names.size());
    for (const ZQOpaqueCheckFixName &N : X.Names) {
      s(N.Name);
      s(N.Insert);
      pos(N.Declaration);
    }
    u(K.AutoFixKinds.size());
    for (int Kind : K.AutoFixKinds)
      i(Kind);
    u(K.FixableFiles.size());
    for (const std::string &F : K.FixableFiles)
      s(F);
    u(K.AutoFixRefusals.size());
    for (const auto &[Kind, Why] : K.AutoFixRefusals) {
      i(Kind);
      s(Why);
    }
    u(K.Fixes.size());
    for (const ZQOpaqueCheckFix &F : K.Fixes) {
      i(F.Kind);
      s(F.Path);
      pos(F.Where);
      u(F.Edits.size());
      for (const zq::Edit &E : F.Edits) {
        u(E.Offset);
        u(E.Length);
        s(E.Text);
      }
      u(F.Notes.size());
      for (const std::string &N : F.Notes)
        s(N);
      s(F.Refusal);
    }
  }
  void scope(const ScopeNode &N) {
    b(N.IsLoop);
    pos(N.Begin);
    pos(N.End);
    s(N.FunctionName);
    u(N.Lang);
    u(N.Depth);
    var(N.Induction.get());
    i(N.Step);
    s(N.LowerText);
    s(N.UpperText);
    b(N.TripCount.has_value());
    if (N.TripCount)
      i(*N.TripCount);
    for (bool F : {N.Countable, N.HasEarlyExit, N.HasUnknownCalls, N.HasMathCalls,
                   N.HasConditionals, N.Parallelized, N.HasArrayOperations})
      b(F);
    i(N.DirectiveTechnology);
    u(N.DirectiveCollapse);
    u(N.Declared.size());
    for (const VarRef &V : N.Declared)
      var(V.get());
    u(N.Ops.Flops);
    u(N.Ops.MemOps);
    u(N.Ops.OtherOps);
    msgs(N.Unsupported);
    u(N.Children.size());
    for (const ScopeRef &C : N.Children)
      scope(*C);
  }

  /// The uses of Scopes, apart from the scopes (which scope() writes
  /// without them), so that a reader can leave them unread: each scope's
  /// uses as a block with its length in front (none for no uses).
  void deferredUses(const std::vector<ScopeRef> &Scopes) {
    for (const ScopeRef &N : Scopes) {
      const std::vector<Use> &Uses = N->uses();
      if (Uses.empty()) {
        u(0);
        continue;
      }
      block([&] {
        u(Uses.size());
        for (const Use &U : Uses)
          use(U);
      });
    }
  }
  /// What Write writes, with its length in front.
  template <typename Fn> void block(Fn Write) {
    std::string Before;
    std::swap(Out, Before);
    Write();
    std::swap(Out, Before);
    s(Before);
  }

private:
  std::unordered_map<std::string, uint64_t> Paths; // each path met, with its number
  std::vector<const std::string *> PathOrder;     // the paths by number
  const std::string *LastPath = nullptr; // of the position written last
  uint64_t LastPathCode = 0;
};

class Reader {
public:
  explicit Reader(const std::string &In) : In(In) {}
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;
  /// A reader of In from Pos on, which knows the paths and variables of
  /// what comes before.
  Reader(const std::string &In, size_t Pos, std::vector<FilePathRef> Paths,
         const std::vector<VarRef> &Known)
      : VarTable(&Known), In(In), Pos(Pos), Paths(std::move(Paths)) {}
  std::vector<VarRef> Vars;

  [[gnu::always_inline]] uint64_t u() {
    // Most numbers (flags, small counts, columns) take one byte.
    if (Pos < In.size()) {
      unsigned char C = static_cast<unsigned char>(In[Pos]);
      if (!(C & 0x80)) {
        ++Pos;
        return C;
      }
    }
    return longNumber();
  }
  int64_t i() {
    uint64_t V = u();
    return static_cast<int64_t>(V >> 1) ^ -static_cast<int64_t>(V & 1);
  }
  bool b() { return u() != 0; }
  std::string s() {
    uint64_t N = u();
    if (N > In.size() - Pos)
      throw std::runtime_error("truncated");
    std::string Out = In.substr(Pos, N);
    Pos += N;
    return Out;
  }
  size_t count() {
    uint64_t N = u();
    if (N > In.size())
      throw std::runtime_error("bad count");
    return static_cast<size_t>(N);
  }
  /// A count of items to read into Items, which makes room for them at
  /// once (a count is at most the size of the bytes).
  template <class Container> size_t countInto(Container &Items) {
    size_t N = count();
    Items.reserve(Items.size() + N);
    return N;
  }
  /// Reads the table of paths that follows the format version.
  void pathTable() {
    for (size_t N = countInto(Paths); N; --N)
      Paths.emplace_back(s());
  }
  ZQOpaquePosition pos() {
    ZQOpaquePosition P;
    P.Valid = b();
    uint64_t Path = u();
    if (Path > Paths.size())
      throw std::runtime_error("bad path");
    if (Path)
      P.FilePath = Paths[Path - 1];
    P.Line = static_cast<unsigned>(u());
    P.Column = static_cast<unsigned>(u());
    P.FileOffset = u();
    return P;
  }
  ZQOpaqueMessage msg() {
    ZQOpaqueMessage M;
    M.Severity = static_cast<int>(i());
    M.Id = static_cast<int>(i());
    if (b())
      M.Description = s();
    for (size_t N = countInto(M.Locations); N; --N)
      M.Locations.push_back(pos());
    return M;
  }
  std::vector<ZQOpaqueMessage> msgs() {
    std::vector<ZQOpaqueMessage> Out;
    for (size_t N = countInto(Out); N; --N)
      Out.push_back(msg());
    return Out;
  }
  VarRef var() {
    uint64_t V = u();
    if (V == 0)
      return nullptr;
    if (V > VarTable->size())
      throw std::runtime_error("bad variable");
    return (*VarTable)[V - 1];
  }
  AffineForm affine() {
    AffineForm F;
    F.Valid = b();
    F.Indirect = b();
    F.Constant = i();
    for (size_t N = count(); N; --N) {
      VarRef V = var();
      F.Coefficients[V.get()] = i();
    }
    F.Text = s();
    return F;
  }
  Use use() {
    Use U;
    U.Var = var();
    U.Kind = static_cast<UseKind>(u());
    U.UpdateOp = static_cast<char>(u());
    U.Where = pos();
    for (size_t N = countInto(U.Subscripts); N; --N)
      U.Subscripts.push_back(affine());
    U.IsElement = b();
    U.Member = s();
    U.MemberOfElement = b();
    U.Escapes = b();
    U.PointerSubscripts = static_cast<unsigned>(u());
    if (b())
      U.Value = affine();
    U.GuardBegin = u();
    U.Order = static_cast<unsigned>(u());
    U.Statement = static_cast<unsigned>(u());
    return U;
  }
  std::optional<std::string> optional() {
    if (!b())
      return std::nullopt;
    return s();
  }
  UnitCheck check() {
    UnitCheck C;
    C.Function = static_cast<int>(i());
    auto K = std::make_shared<ZQOpaqueCheck>();
    K->Id = static_cast<ZQCheckID>(u());
    size_t NumPositions = count();
    K->Positions.reserve(NumPositions);
    for (size_t N = NumPositions; N; --N)
      K->Positions.push_back(pos());
    K->Suggestion = optional();
    if (size_t Length = count()) {
      size_t End = Pos + Length;
      if (Shared) {
        K->deferRelated(relatedSource(), Pos);
        skip(Length);
      } else {
        K->mutableRelated() = relatedCode();
      }
      if (Pos != End)
        throw std::runtime_error("bad related code");
    }
    for (size_t N = countInto(K->Legacy); N; --N) {
      ZQOpaqueCheckLegacyConstruct L;
      L.Where = pos();
      L.Offense = static_cast<int>(i());
      K->Legacy.push_back(std::move(L));
    }
    ZQOpaqueCheckAutoFixContext &X = K->Context;
    X.ScalarReduction = b();
    X.OnlyPureDirectives = b();
    X.ProcedureName = optional();
    for (ZQOpaquePosition *P :
         {&X.Procedure, &X.Variable, &X.OuterLoop, &X.InnerLoop, &X.Insertion})
      *P = pos();
    for (size_t N = countInto(X.Names); N; --N) {
      ZQOpaqueCheckFixName Name;
      Name.Name = s();
      Name.Insert = s();
      Name.Declaration = pos();
      X.Names.push_back(std::move(Name));
    }
    for (size_t N = countInto(K->AutoFixKinds); N; --N)
      K->AutoFixKinds.push_back(static_cast<int>(i()));
    for (size_t N = countInto(K->FixableFiles); N; --N)
      K->FixableFiles.push_back(s());
    for (size_t N = count(); N; --N) {
      int Kind = static_cast<int>(i());
      K->AutoFixRefusals.emplace(Kind, s());
    }
    for (size_t N = countInto(K->Fixes); N; --N) {
      ZQOpaqueCheckFix F;
      F.Kind = static_cast<int>(i());
      F.Path = s();
      F.Where = pos();
      for (size_t E = countInto(F.Edits); E; --E) {
        zq::Edit Ed;
        Ed.Offset = u();
        Ed.Length = u();
        Ed.Text = s();
        F.Edits.push_back(std::move(Ed));
      }
      for (size_t M = countInto(F.Notes); M; --M)
        F.Notes.push_back(s());
      F.Refusal = s();
      K->Fixes.push_back(std::move(F));
    }
    C.Check = std::move(K);
    return C;
  }
  /// A check's related code, block by block.
  std::vector<ZQOpaqueCheckRelatedCode> relatedCode() {
    std::vector<ZQOpaqueCheckRelatedCode> Out;
    for (size_t N = countInto(Out); N; --N) {
      ZQOpaqueCheckRelatedCode R;
      R.Subtitle = optional();
      for (size_t M = countInto(R.Items); M; --M) {
        ZQOpaqueCheckRelatedCodeItem It;
        It.Where = pos();
        It.Title = optional();
        R.Items.push_back(std::move(It));
      }
      Out.push_back(std::move(R));
    }
    return Out;
  }
  /// The record being read, when it is shared: then the parts a replay may
  /// leave unread (a check's related code) stay in it until asked for.
  std::shared_ptr<const std::string> Shared;

  ScopeRef scope() {
    auto N = std::make_shared<ScopeNode>();
    N->IsLoop = b();
    N->Begin = pos();
    N->End = pos();
    N->FunctionName = s();
    N->Lang = static_cast<Language>(u());
    N->Depth = static_cast<unsigned>(u());
    N->Induction = var();
    N->Step = i();
    N->LowerText = s();
    N->UpperText = s();
    if (b())
      N->TripCount = i();
    for (bool *F : {&N->Countable, &N->HasEarlyExit, &N->HasUnknownCalls, &N->HasMathCalls,
                    &N->HasConditionals, &N->Parallelized, &N->HasArrayOperations})
      *F = b();
    N->DirectiveTechnology = static_cast<int>(i());
    N->DirectiveCollapse = static_cast<unsigned>(u());
    for (size_t K = countInto(N->Declared); K; --K)
      N->Declared.push_back(var());
    N->Ops.Flops = static_cast<unsigned>(u());
    N->Ops.MemOps = static_cast<unsigned>(u());
    N->Ops.OtherOps = static_cast<unsigned>(u());
    N->Unsupported = msgs();
    for (size_t K = countInto(N->Children); K; --K) {
      N->Children.push_back(scope());
      N->Children.back()->Parent = N;
    }
    return N;
  }
  bool atEnd() const { return Pos == In.size(); }
  size_t position() const { return Pos; }
  void skip(size_t N) {
    if (N > In.size() - Pos)
      throw std::runtime_error("truncated");
    Pos += N;
  }
  const std::vector<FilePathRef> &paths() const { return Paths; }

private:
  [[gnu::noinline]] uint64_t longNumber() {
    uint64_t V = 0;
    for (unsigned Shift = 0;; Shift += 7) {
      if (Pos >= In.size() || Shift > 63)
        throw std::runtime_error("truncated");
      unsigned char C = static_cast<unsigned char>(In[Pos++]);
      V |= static_cast<uint64_t>(C & 0x7F) << Shift;
      if (!(C & 0x80))
        return V;
    }
  }

  std::shared_ptr<const DeferredRelatedCode> relatedSource();

  std::shared_ptr<const DeferredRelatedCode> Related; // of Shared, once needed
  const std::vector<VarRef> *VarTable = &Vars; // what var() numbers
  const std::string &In;
  size_t Pos = 0;
  std::vector<FilePathRef> Paths; // the paths met so far, shared by their positions
};

/// Every variable a scope tree refers to, in first-reference order.
void gather(const ScopeNode &N, std::vector<const VarInfo *> &Out,
            std::map<const VarInfo *, uint64_t> &Index);

/// The related code of a replayed record's checks, left unread in its bytes
/// until a check's is first asked for.
class StoredRelatedCode : public DeferredRelatedCode {
public:
  StoredRelatedCode(std::shared_ptr<const std::string> Bytes, std::vector<FilePathRef> Paths)
      : Bytes(std::move(Bytes)), Paths(std::move(Paths)) {}

  std::vector<ZQOpaqueCheckRelatedCode> read(size_t Offset) const override {
    Reader R(*Bytes, Offset, Paths, NoVariables);
    return R.relatedCode();
  }

private:
  std::shared_ptr<const std::string> Bytes;
  std::vector<FilePathRef> Paths;
  const std::vector<VarRef> NoVariables;
};

inline std::shared_ptr<const DeferredRelatedCode> Reader::relatedSource() {
  // The paths are all known once the table at the front is read.
  if (!Related)
    Related = std::make_shared<StoredRelatedCode>(Shared, Paths);
  return Related;
}

/// The uses of a replayed unit's scopes, left unread in the bytes of its
/// record until a scope's uses are first asked for.
struct DeferredUses : DeferredSource<std::vector<Use>> {
  std::shared_ptr<const std::string> Bytes; // the record
  std::vector<FilePathRef> Paths;
  std::vector<VarRef> Vars;

  /// The uses of the block at Offset; throws on bytes that hold none.
  std::vector<Use> read(size_t Offset) const override {
    Reader R(*Bytes, Offset, Paths, Vars);
    std::vector<Use> Uses;
    for (size_t K = R.countInto(Uses); K; --K)
      Uses.push_back(R.use());
    return Uses;
  }
};

} // namespace zq::serial

#endif
