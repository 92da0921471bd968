// Findings as bytes: the unit's checks, then each loop (by its place in the
// unit's scopes, in source order) with its analysis, as a block that a
// replay reads only when it is asked for, and its checks.
#include "visit/FindingsSerialization.h"

#include "model/SerialCoding.h"

#include <unordered_map>

namespace zq {

namespace {

// Separate from the unit's FormatVersion; raise it when the fields written below change, as the
// bytes do not describe themselves.
constexpr uint64_t FindingsVersion = 4;

// Writes findings in terms of the unit's own numbering: variables by gather's index and scopes by
// their preorder place. The bytes therefore mean something only together with that unit.
class FindingsWriter : public serial::Writer {
public:
  explicit FindingsWriter(const TranslationUnit &Unit) : Scopes(Unit.scopesInPreorder()) {
    std::vector<const VarInfo *> Vars;
    // Repeats the walk of serializeUnit so that Index agrees with the variable table of the unit's
    // bytes. Vars is needed only for the counting.
    for (const auto &F : Unit.Functions)
      serial::gather(*F->Body, Vars, Index);
    // Numbers start at 1 to leave 0 for "no scope": the first scope is 1, the third is 3.
    for (size_t I = 0; I < Scopes.size(); ++I)
      ScopeIndex.emplace(Scopes[I].get(), I + 1);
  }

  const std::vector<ScopeRef> Scopes;

  // at() throws for a scope outside the unit, which serializeFindings turns into nullopt.
  void scopeRef(const ScopeRef &S) { u(S ? ScopeIndex.at(S.get()) : 0); }

  void footprint(const std::optional<ZQOpaqueMemoryFootprint> &F) {
    b(F.has_value());
    if (F)
      s(F->Text);
  }

  // The order of the fields must mirror FindingsReader::analysis, down to the insight and the
  // messages at the end.
  void analysis(const ZQOpaqueAnalysis &A) {
    u(A.sections().size());
    for (const ZQOpaqueAnalyzedSection &S : A.sections()) {
      scopeRef(S.Loop);
      u(S.Variables.size());
      for (const ZQOpaqueUsedVariable &V : S.Variables)
        usedVariable(V);
      b(S.Unresolved);
      b(S.Exact);
      u(S.Ops.Flops);
      u(S.Ops.MemOps);
      u(S.Ops.OtherOps);
    }
    scopeRef(A.insight().Loop);
    b(A.insight().AutoParallelizable);
    i(A.insight().Candidates);
    i(A.insight().SimdAttributes);
    msgs(A.messages());
  }

  void usedVariable(const ZQOpaqueUsedVariable &V) {
    var(V.Var.get());
    i(V.Usage);
    i(V.Compute);
    i(V.Memory);
    b(V.Temporary);
    // No count is written, so a new ZQOpaqueUsedVariable must have as many clauses on reading as
    // on writing; changing that number changes the format.
    for (const std::string &C : V.Clauses)
      s(C);
    footprint(V.Footprint);
    u(V.Uses.size());
    for (const ZQOpaqueUsedVariableUse &U : V.Uses) {
      pos(U.Where);
      i(U.Usage);
      s(U.Member);
      var(U.Var.get());
      // The flag tells the reader whether a type and details follow.
      b(U.Access.has_value());
      if (U.Access) {
        i(U.Access->Type);
        s(U.Access->Details);
      }
      footprint(U.Footprint);
    }
  }

  // A check with what the unit's serialized checks leave out: the
  // variables to privatize and the analysis it points at (Own, the loop's,
  // or none).
  void fullCheck(const UnitCheck &C, const ZQOpaqueAnalysis *Own) {
    check(C);
    const std::vector<VarRef> &Private = C.Check->Context.ExplicitPrivatization;
    u(Private.size());
    for (const VarRef &V : Private)
      var(V.get());
    // A pointer cannot be stored, only whether it is Own. An analysis belonging elsewhere has no
    // form in the bytes, so the throw gives up the whole record. For unit checks Own is null, so
    // any analysis throws.
    const ZQOpaqueAnalysis *Points = C.Check->LoopAnalysis.get();
    if (Points && Points != Own)
      throw std::runtime_error("a check of another loop's analysis");
    b(Points != nullptr);
  }

private:
  std::unordered_map<const ScopeNode *, uint64_t> ScopeIndex;
};

// Reads either a whole record, with a scope list of its own, or a single analysis from an offset,
// with paths, variables and scopes handed in by StoredAnalyses.
class FindingsReader : public serial::Reader {
public:
  FindingsReader(const std::string &Bytes, const TranslationUnit &Unit,
                 const std::vector<VarRef> &Variables)
      : serial::Reader(Bytes), OwnScopes(Unit.scopesInPreorder()), Scopes(OwnScopes) {
    // Must be the table deserializeUnit filled for this unit, since the indexes in the bytes count
    // along it.
    Vars = Variables;
  }

  /// A reader of Bytes from Offset on, which knows the paths, variables and
  /// scopes of the record.
  FindingsReader(const std::string &Bytes, size_t Offset, std::vector<FilePathRef> Paths,
                 const std::vector<VarRef> &Variables, const std::vector<ScopeRef> &Scopes)
      : serial::Reader(Bytes, Offset, std::move(Paths), Variables), Scopes(Scopes) {}

  /// The scopes of a record read whole; a reader of a part borrows them.
  const std::vector<ScopeRef> OwnScopes;
  // Refers to OwnScopes when the whole record is read, else to the caller's list, which has to
  // outlive the reader.
  const std::vector<ScopeRef> &Scopes;

  ScopeRef scopeRef() {
    uint64_t I = u();
    if (I > Scopes.size())
      throw std::runtime_error("bad scope");
    return I ? Scopes[I - 1] : nullptr;
  }

  std::optional<ZQOpaqueMemoryFootprint> footprint() {
    if (!b())
      return std::nullopt;
    return ZQOpaqueMemoryFootprint{s()};
  }

  AnalysisContent analysis() {
    AnalysisContent Content, *A = &Content;
    for (size_t N = countInto(A->Sections); N; --N) {
      ZQOpaqueAnalyzedSection S;
      S.Loop = scopeRef();
      for (size_t K = countInto(S.Variables); K; --K)
        S.Variables.push_back(usedVariable());
      S.Unresolved = b();
      S.Exact = b();
      S.Ops.Flops = static_cast<unsigned>(u());
      S.Ops.MemOps = static_cast<unsigned>(u());
      S.Ops.OtherOps = static_cast<unsigned>(u());
      A->Sections.push_back(std::move(S));
    }
    A->Insight.Loop = scopeRef();
    A->Insight.AutoParallelizable = b();
    A->Insight.Candidates = static_cast<int>(i());
    A->Insight.SimdAttributes = static_cast<int>(i());
    A->Messages = msgs();
    return Content;
  }

  ZQOpaqueUsedVariable usedVariable() {
    ZQOpaqueUsedVariable V;
    V.Var = var();
    V.Usage = static_cast<int>(i());
    V.Compute = static_cast<int>(i());
    V.Memory = static_cast<int>(i());
    V.Temporary = b();
    // Fills the clauses a new variable already has, one string each, matching the writer's loop
    // without a count.
    for (std::string &C : V.Clauses)
      C = s();
    V.Footprint = footprint();
    for (size_t N = countInto(V.Uses); N; --N) {
      ZQOpaqueUsedVariableUse U;
      U.Where = pos();
      U.Usage = static_cast<int>(i());
      U.Member = s();
      U.Var = var();
      if (b()) {
        ZQOpaqueMemoryAccess Access;
        Access.Type = static_cast<int>(i());
        Access.Details = s();
        U.Access = std::move(Access);
      }
      U.Footprint = footprint();
      V.Uses.push_back(std::move(U));
    }
    return V;
  }

  // Reads what the writer's fullCheck adds to a check. A set flag points the check at Own itself,
  // so the loop and its checks share one analysis object again.
  UnitCheck fullCheck(const std::shared_ptr<ZQOpaqueAnalysis> &Own) {
    UnitCheck C = check();
    for (size_t N = countInto(C.Check->Context.ExplicitPrivatization); N; --N)
      C.Check->Context.ExplicitPrivatization.push_back(var());
    if (b()) {
      // The writer does not set the flag for unit checks, so finding it here means the bytes are
      // damaged.
      if (!Own)
        throw std::runtime_error("a unit check with a loop analysis");
      C.Check->LoopAnalysis = Own;
    }
    return C;
  }
};

/// The analyses of a unit's findings, left in the stored bytes until each
/// is first asked for.
class StoredAnalyses : public DeferredAnalyses {
public:
  // Copies the paths, variables and scopes, because Whole is a local of deserializeFindings and is
  // gone when an analysis is first asked for.
  StoredAnalyses(std::shared_ptr<const std::string> Bytes, const FindingsReader &Whole,
                 const std::vector<VarRef> &Vars)
      : Bytes(std::move(Bytes)), Paths(Whole.paths()), Vars(Vars), Scopes(Whole.Scopes) {}

  // Each call makes its own reader, so calls share no read position. The content is decoded only
  // here; deserializeFindings merely skips over it.
  AnalysisContent read(size_t Offset) const override {
    FindingsReader R(*Bytes, Offset, Paths, Vars, Scopes);
    return R.analysis();
  }

private:
  std::shared_ptr<const std::string> Bytes;
  std::vector<FilePathRef> Paths;
  std::vector<VarRef> Vars;
  std::vector<ScopeRef> Scopes;
};

} // namespace

// Returns nullopt when the findings mention a variable, scope or analysis that cannot be expressed
// through this unit, instead of storing part of them.
std::optional<std::string> serializeFindings(const TranslationUnit &Unit,
                                             const UnitFindings &Found) {
  try {
    FindingsWriter W(Unit);
    W.b(Found.WithChecks);
    W.u(Found.Checks.size());
    for (const UnitCheck &C : Found.Checks)
      W.fullCheck(C, nullptr);
    // The loops in the order of the unit's scopes, so that the bytes do not
    // depend on the order of the map.
    uint64_t Loops = 0;
    for (const ScopeRef &S : W.Scopes)
      Loops += Found.Loops.count(S.get());
    // A loop that is not among the unit's scopes is missed by the count: with 3 entries of which 2
    // belong to the unit, 2 differs from 3 and nothing is stored.
    if (Loops != Found.Loops.size())
      return std::nullopt;
    W.u(Loops);
    for (size_t I = 0; I < W.Scopes.size(); ++I) {
      auto It = Found.Loops.find(W.Scopes[I].get());
      if (It == Found.Loops.end())
        continue;
      const LoopFindings &L = It->second;
      // The same 1-based number that scopeRef writes, as the reader takes it back with scopeRef().
      W.u(I + 1);
      // The block carries its length in front, which lets a reader step over the analysis without
      // decoding it.
      W.block([&] { W.analysis(*L.Analysis); });
      W.u(L.Checks.size());
      // The reader keeps only the Check of each pair, so FileLevel merely fills the function
      // field.
      for (const std::shared_ptr<ZQOpaqueCheck> &C : L.Checks)
        W.fullCheck(UnitCheck{C, UnitCheck::FileLevel}, L.Analysis.get());
    }
    return W.finish(FindingsVersion);
  } catch (const std::exception &) {
    // std::out_of_range from a variable or scope the unit does not hold.
    return std::nullopt;
  }
}

std::optional<UnitFindings> deserializeFindings(const std::shared_ptr<const std::string> &Bytes,
                                                const TranslationUnit &Unit,
                                                const std::vector<VarRef> &Variables) {
  try {
    FindingsReader R(*Bytes, Unit, Variables);
    if (R.u() != FindingsVersion)
      return std::nullopt;
    R.pathTable();
    R.Shared = Bytes;
    // The analyses stay in their blocks, each found by its length.
    auto Analyses = std::make_shared<StoredAnalyses>(Bytes, R, Variables);
    UnitFindings Out;
    Out.WithChecks = R.b();
    for (size_t N = R.countInto(Out.Checks); N; --N) {
      Out.Checks.push_back(R.fullCheck(nullptr));
      if (Out.Checks.back().Function >= static_cast<int>(Unit.Functions.size()))
        return std::nullopt;
    }
    for (size_t N = R.countInto(Out.Loops); N; --N) {
      ScopeRef Loop = R.scopeRef();
      // The writer emits each loop once and never as 0, so either case means damaged bytes.
      if (!Loop || Out.Loops.count(Loop.get()))
        return std::nullopt;
      LoopFindings L;
      // Made before the checks are read so that they can point at it while its content is still
      // deferred.
      L.Analysis = std::make_shared<ZQOpaqueAnalysis>();
      size_t Length = R.count();
      // Records where the block starts, so it must come before the skip moves the reader past it.
      L.Analysis->defer(Analyses, R.position());
      R.skip(Length);
      for (size_t K = R.countInto(L.Checks); K; --K)
        L.Checks.push_back(R.fullCheck(L.Analysis).Check);
      Out.Loops.emplace(Loop.get(), std::move(L));
    }
    // The analyses were only stepped over, so ending exactly at the last byte also shows that
    // their lengths fit the record.
    if (!R.atEnd())
      return std::nullopt;
    return Out;
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

} // namespace zq
