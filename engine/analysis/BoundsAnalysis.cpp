// Bounds of element accesses over loop nests.
#include "analysis/BoundsAnalysis.h"

#include "analysis/BoundForm.h"

#include <map>

namespace zq {

namespace {

using Values = std::map<std::string, long long>;

std::optional<long long> evaluate(const BoundForm &F, const Values &At) {
  long long V = F.Constant;
  for (auto &[Name, K] : F.Names) {
    auto It = At.find(Name);
    if (It == At.end())
      return std::nullopt;
    V += K * It->second;
  }
  return V;
}

BoundForm constantForm(long long C) {
  BoundForm F;
  F.Constant = C;
  return F;
}

// The loops around an access, from its own loop out to the outermost.
std::vector<const ScopeNode *> loopsAround(const ScopeNode &Inner) {
  std::vector<const ScopeNode *> Chain;
  for (const ScopeNode *N = &Inner; N && N->IsLoop; N = N->Parent.lock().get())
    Chain.push_back(N);
  return Chain;
}

// The first and last values of a loop's variable as forms of the
// enclosing loops' variables: [Lower, Upper-1] for a unit step; the values
// the step lands on when the bounds are constants.
std::optional<std::pair<BoundForm, BoundForm>> valuesOf(const ScopeNode &N) {
  std::optional<BoundForm> Lower = parseBound(N.LowerText, N.Lang);
  std::optional<BoundForm> Upper = parseBound(N.UpperText, N.Lang);
  // C: a known trip count from a constant start (the bounds' text may name
  // a macro): the values from there. A Fortran trip count may cover the
  // several indices of a do concurrent; its bounds are numbers already.
  if (N.TripCount && N.Lang != LangFortran) {
    if (*N.TripCount <= 0)
      return std::nullopt;
    long long Span = (*N.TripCount - 1) * (N.Step > 0 ? N.Step : -N.Step);
    if (N.Step > 0 && Lower && Lower->Names.empty())
      return std::make_pair(*Lower, constantForm(Lower->Constant + Span));
    if (N.Step < 0 && Upper && Upper->Names.empty())
      return std::make_pair(constantForm(Upper->Constant - 1 - Span),
                            constantForm(Upper->Constant - 1));
  }
  if (!Lower || !Upper)
    return std::nullopt;
  BoundForm Last = *Upper;
  Last.Constant -= 1;
  if (N.Step == 1 || N.Step == -1)
    return std::make_pair(*Lower, Last);
  if (!Lower->Names.empty() || !Last.Names.empty() || Last.Constant < Lower->Constant)
    return std::nullopt;
  long long Step = N.Step > 0 ? N.Step : -N.Step;
  long long Span = (Last.Constant - Lower->Constant) / Step * Step;
  if (N.Step > 0)
    return std::make_pair(*Lower, constantForm(Lower->Constant + Span));
  return std::make_pair(constantForm(Last.Constant - Span), Last);
}

// The greatest value of Sign * F over the nest: each loop's variable,
// innermost first, takes the extreme that favours F given the enclosing
// variables; then the iteration those choices name, outermost first,
// must exist (every loop of it runs at least once).
std::optional<Extreme> extreme(const BoundForm &F, const std::vector<const ScopeNode *> &Chain,
                               int Sign) {
  BoundForm H = F;
  std::vector<BoundForm> Chosen;
  // A loop whose variable does not matter (by then) may have any bounds:
  // the access runs on each of its iterations alike.
  std::vector<bool> Any;
  for (const ScopeNode *N : Chain) {
    std::string Name = N->Induction ? boundName(N->Induction->Name, N->Lang) : std::string();
    auto It = H.Names.find(Name);
    long long K = It == H.Names.end() ? 0 : It->second;
    if (N->TripCount && *N->TripCount <= 0)
      return std::nullopt; // never runs
    std::optional<std::pair<BoundForm, BoundForm>> Range;
    if (N->Countable && N->Induction && N->Step != 0)
      Range = valuesOf(*N);
    if (Range && !K && (!Range->first.Names.empty() || !Range->second.Names.empty()))
      Range.reset();
    Any.push_back(!Range);
    if (!Range) {
      if (K)
        return std::nullopt;
      Chosen.push_back({});
      continue;
    }
    Chosen.push_back(Sign * K > 0 ? Range->second : Range->first);
    H = substitute(H, Name, Chosen.back());
  }
  if (!H.Names.empty())
    return std::nullopt;
  Extreme E;
  E.Value = H.Constant;
  Values At;
  for (size_t I = Chain.size(); I-- > 0;) {
    const ScopeNode &N = *Chain[I];
    if (Any[I])
      continue;
    auto Range = valuesOf(N);
    std::optional<long long> First = evaluate(Range->first, At), Last = evaluate(Range->second, At),
                             Value = evaluate(Chosen[I], At);
    if (!First || !Last || !Value || *First > *Last)
      return std::nullopt;
    At[boundName(N.Induction->Name, N.Lang)] = *Value;
    E.Iteration.push_back({N.Induction.get(), *Value});
  }
  if (evaluate(F, At) != E.Value)
    return std::nullopt;
  return E;
}

bool outside(const ValueRange &R, const DeclaredDimension &D, bool &Above) {
  Above = R.Greatest.Value > D.Lower + D.Extent - 1;
  return Above || R.Least.Value < D.Lower;
}

} // namespace

std::optional<ValueRange> subscriptRange(const AffineForm &F, const ScopeNode &Inner) {
  if (!F.Valid || F.Indirect || !Inner.IsLoop)
    return std::nullopt;
  std::vector<const ScopeNode *> Chain = loopsAround(Inner);
  BoundForm Form = boundOf(F, Inner.Lang);
  std::optional<Extreme> Least = extreme(Form, Chain, -1), Greatest = extreme(Form, Chain, 1);
  if (!Least || !Greatest)
    return std::nullopt;
  return ValueRange{std::move(*Least), std::move(*Greatest)};
}

std::vector<DeclaredDimension> declaredDimensions(const VarInfo &V) {
  std::vector<DeclaredDimension> Out;
  if (!V.Type)
    return Out;
  const TypeInfo &T = *V.Type;
  for (size_t D = 0; D < T.Extents.size(); ++D) {
    DeclaredDimension Dim;
    Dim.Extent = T.Extents[D] > 0 ? T.Extents[D] : 0;
    if (V.Lang == LangFortran)
      Dim.Lower = D < T.LowerBounds.size() ? T.LowerBounds[D] : 1;
    Out.push_back(Dim);
  }
  return Out;
}

// Subscripts that the analysis can follow: one per declared dimension,
// each affine and direct, of the array itself (not of a member).
static bool analysable(const Use &U, const std::vector<DeclaredDimension> &Dims) {
  if (!U.IsElement || !U.Member.empty() || U.Subscripts.empty() ||
      U.Subscripts.size() != Dims.size())
    return false;
  for (const AffineForm &F : U.Subscripts)
    if (!F.Valid || F.Indirect)
      return false;
  return true;
}

std::optional<AffineForm> flattenedOffset(const Use &U) {
  std::vector<DeclaredDimension> Dims = declaredDimensions(*U.Var);
  if (!analysable(U, Dims))
    return std::nullopt;
  bool Fortran = U.Var->Lang == LangFortran;
  size_t N = Dims.size();
  AffineForm Out;
  Out.Text = accessText(U);
  long long Stride = 1;
  // Fastest dimension first.
  for (size_t K = 0; K < N; ++K) {
    size_t D = Fortran ? K : N - 1 - K;
    const AffineForm &F = U.Subscripts[D];
    Out.Constant += Stride * (F.Constant - Dims[D].Lower);
    for (auto &[V, C] : F.Coefficients)
      if ((Out.Coefficients[V] += Stride * C) == 0)
        Out.Coefficients.erase(V);
    if (K + 1 < N) {
      if (Dims[D].Extent == 0)
        return std::nullopt;
      Stride *= Dims[D].Extent;
    }
  }
  return Out;
}

std::optional<AccessBounds> accessOutOfBounds(const Use &U, const ScopeNode &Inner) {
  AccessBounds B;
  B.Dimensions = declaredDimensions(*U.Var);
  if (!Inner.IsLoop || !analysable(U, B.Dimensions))
    return std::nullopt;
  for (size_t D = 0; D < B.Dimensions.size() && B.OutOfDimension < 0; ++D) {
    if (B.Dimensions[D].Extent == 0)
      continue;
    std::optional<ValueRange> R = subscriptRange(U.Subscripts[D], Inner);
    if (R && outside(*R, B.Dimensions[D], B.AboveDimension)) {
      B.OutOfDimension = static_cast<int>(D);
      B.DimensionRange = std::move(*R);
    }
  }
  if (B.OutOfDimension < 0)
    return std::nullopt;
  long long Total = 1;
  for (const DeclaredDimension &D : B.Dimensions)
    Total = D.Extent && Total ? Total * D.Extent : 0;
  if (Total > 0)
    if (std::optional<AffineForm> Offset = flattenedOffset(U))
      if (std::optional<ValueRange> R = subscriptRange(*Offset, Inner)) {
        bool Above = false;
        B.OutOfMemory = outside(*R, {0, Total}, Above);
        B.Memory = std::move(*R);
      }
  return B;
}

bool leavesDimension(const Use &U, const ScopeNode &Inner) {
  if (!U.IsElement || !U.Var->Type || U.Var->Type->Extents.empty())
    return false;
  return accessOutOfBounds(U, Inner).has_value();
}

std::string accessText(const Use &U) {
  bool Fortran = U.Var->Lang == LangFortran;
  std::string Out = U.Var->Name + (Fortran ? "(" : "");
  for (size_t D = 0; D < U.Subscripts.size(); ++D)
    Out += Fortran ? (D ? ", " : "") + U.Subscripts[D].Text : "[" + U.Subscripts[D].Text + "]";
  return Out + (Fortran ? ")" : "");
}

std::string iterationText(const Extreme &E, const AffineForm &F) {
  std::string Out;
  for (bool All : {false, true}) {
    for (auto &[V, Value] : E.Iteration)
      if (All || F.dependsOn(V))
        Out += (Out.empty() ? "" : ", ") + V->Name + " = " + std::to_string(Value);
    if (!Out.empty())
      break;
  }
  return Out;
}

} // namespace zq
