// Clauses and footprints.
#include "analysis/DataScoping.h"

#include "analysis/BoundForm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <functional>

namespace zq {

namespace {

bool isNumber(const std::string &S, long long &Out) {
  if (S.empty())
    return false;
  char *End = nullptr;
  Out = std::strtoll(S.c_str(), &End, 10);
  return End && *End == 0;
}

std::string parenthesised(const std::string &S) {
  return S.find_first_of("+-*/") == std::string::npos ? S : "(" + S + ")";
}

// The loop of a scope tree whose induction variable is V.
const ScopeNode *loopOf(const ScopeNode &Root, const VarInfo *V) {
  if (Root.Induction.get() == V)
    return &Root;
  for (const ScopeRef &C : Root.Children)
    if (const ScopeNode *N = loopOf(*C, V))
      return N;
  return nullptr;
}

std::string plus(const std::string &Text, long long K, const std::string &Symbols = "");

// Whether the loop writes a variable of the form.
bool changedIn(const ScopeNode &Loop, const AffineForm &F) {
  return Loop.anyUse(
      [&](const Use &U) { return U.Kind != UseKind::Read && F.dependsOn(U.Var.get()); });
}

bool changedIn(const ScopeNode &Loop, const VarInfo *V) {
  return Loop.anyUse([&](const Use &U) { return U.Kind != UseKind::Read && U.Var.get() == V; });
}

// Upper - Lower when both are linear: "n-k-1" rather than "(n)-(k+1)".
std::optional<BoundForm> spanOf(const std::string &Lower, const std::string &Upper, Language Lang) {
  auto L = parseBound(Lower, Lang), U = parseBound(Upper, Lang);
  if (!L || !U)
    return std::nullopt;
  return difference(*U, *L);
}

// The section of one dimension; Spread widens it by that many elements past
// the end (the distance between the lowest and highest access).
std::optional<std::string> dimension(const AffineForm &F, const ScopeNode &Loop, long long Extent,
                                     long long Spread = 0) {
  auto Whole = [&]() -> std::optional<std::string> {
    if (Extent > 0)
      return "0:" + std::to_string(Extent);
    return std::nullopt;
  };
  if (!F.Valid)
    return Whole();
  if (F.Coefficients.empty())
    return std::to_string(F.Constant) + ":" + std::to_string(1 + Spread);
  const ScopeNode *Over = nullptr;
  std::vector<std::string> Names;
  for (auto &[V, K] : F.Coefficients) {
    const ScopeNode *N = loopOf(Loop, V);
    if (N) {
      if (Over || K != 1)
        return Whole();
      Over = N;
      continue;
    }
    if (K != 1 || changedIn(Loop, V))
      return Whole();
    Names.push_back(V->Name);
  }
  // By name, so that the text does not depend on where variables live.
  std::sort(Names.begin(), Names.end());
  std::string Symbols;
  for (const std::string &N : Names)
    Symbols += "+" + N;
  if (!Over) {
    // Only variables the loop does not change: one element of the dimension.
    if (changedIn(Loop, F))
      return Whole();
    return plus("", F.Constant, Symbols) + ":" + std::to_string(1 + Spread);
  }
  if (!Over->Countable || (Over->Step != 1 && Over->Step != -1))
    return Whole();
  auto Range = rangeOver(Loop, *Over);
  if (!Range)
    return Whole();
  const std::string &LowerText = Range->first, &UpperText = Range->second;
  long long Lo = 0, Hi = 0;
  bool NumLo = isNumber(LowerText, Lo), NumHi = isNumber(UpperText, Hi);
  std::string Start;
  if (NumLo) {
    long long S = Lo + F.Constant;
    Start = Symbols.empty() ? std::to_string(S)
                            : (S ? std::to_string(S) + Symbols : Symbols.substr(1));
  } else {
    Start = LowerText + Symbols;
    if (F.Constant)
      Start += (F.Constant > 0 ? "+" : "") + std::to_string(F.Constant);
  }
  std::string Length;
  if (NumLo && NumHi) {
    Length = std::to_string((Hi > Lo ? Hi - Lo : 0) + Spread);
  } else if (NumLo) {
    long long K = Spread - Lo;
    Length = UpperText;
    if (K)
      Length += (K > 0 ? "+" : "-") + std::to_string(K > 0 ? K : -K);
  } else if (auto Span = spanOf(LowerText, UpperText, Over->Lang)) {
    Span->Constant += Spread;
    Length = boundText(*Span);
  } else {
    Length = parenthesised(UpperText) + "-" + parenthesised(LowerText);
    if (Spread)
      Length += "+" + std::to_string(Spread);
  }
  return Start + ":" + Length;
}

// Whether Text + K can be written by appending "+K": the text holds only
// names, numbers, parentheses and operators that bind tighter than "+".
bool appendable(const std::string &Text) {
  return std::all_of(Text.begin(), Text.end(), [](char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '.' ||
           std::strchr("()+-*/% ", C);
  });
}

// A bound split into its symbolic part and its trailing integer constants:
// "n-1+1" is {"n", 0}, "7" is {"", 7}, "2*n" is {"2*n", 0}.
std::pair<std::string, long long> splitBound(std::string Text) {
  long long Constant = 0;
  for (;;) {
    while (!Text.empty() && Text.back() == ' ')
      Text.pop_back();
    long long N = 0;
    if (isNumber(Text, N))
      return {"", Constant + N};
    size_t Digits = Text.size();
    while (Digits > 0 && std::isdigit(static_cast<unsigned char>(Text[Digits - 1])))
      --Digits;
    size_t Sign = Digits;
    while (Sign > 0 && Text[Sign - 1] == ' ')
      --Sign;
    if (Digits == Text.size() || Sign == 0 || (Text[Sign - 1] != '+' && Text[Sign - 1] != '-'))
      return {Text, Constant};
    // The term before the sign must end in a name, a number or ")": not in
    // "*", "/" or the exponent of a real literal ("1e-1").
    size_t Operand = Sign - 1;
    while (Operand > 0 && Text[Operand - 1] == ' ')
      --Operand;
    size_t Word = Operand;
    while (Word > 0 && (std::isalnum(static_cast<unsigned char>(Text[Word - 1])) ||
                        Text[Word - 1] == '_' || Text[Word - 1] == '.'))
      --Word;
    bool EndsInOperand = Operand > 0 && (Word < Operand || Text[Operand - 1] == ')');
    bool Exponent = EndsInOperand && std::isdigit(static_cast<unsigned char>(Text[Word])) &&
                    std::isalpha(static_cast<unsigned char>(Text[Operand - 1]));
    if (!EndsInOperand || Exponent || !appendable(Text))
      return {Text, Constant};
    long long K = std::strtoll(Text.c_str() + Digits, nullptr, 10);
    Constant += Text[Sign - 1] == '-' ? -K : K;
    Text.resize(Operand);
  }
}

// Base + K, with K folded away or written last.
std::string joinBound(const std::string &Base, long long K) {
  if (Base.empty())
    return std::to_string(K);
  if (!K)
    return Base;
  return (appendable(Base) ? Base : "(" + Base + ")") + (K > 0 ? "+" : "-") +
         std::to_string(K > 0 ? K : -K);
}

// Text + Symbols + K, where Symbols is "+a+b" or empty.
std::string plus(const std::string &Text, long long K, const std::string &Symbols) {
  auto [Base, Constant] = splitBound(Text);
  if (!Symbols.empty())
    Base = Base.empty() ? Symbols.substr(1)
           : (appendable(Base) ? Base : "(" + Base + ")") + Symbols;
  return joinBound(Base, Constant + K);
}

// One dimension of a Fortran array section, "first:last" inclusive, or ":"
// (the whole dimension) when the bounds are unknown.
std::string fortranDimension(const AffineForm &F, const ScopeNode &Loop, long long Spread = 0) {
  if (!F.Valid)
    return ":";
  if (F.Coefficients.empty())
    return std::to_string(F.Constant) + ":" + std::to_string(F.Constant + Spread);
  const ScopeNode *Over = nullptr;
  std::vector<std::string> Names;
  for (auto &[V, K] : F.Coefficients) {
    if (K != 1)
      return ":";
    if (const ScopeNode *N = loopOf(Loop, V)) {
      if (Over)
        return ":";
      Over = N;
      continue;
    }
    Names.push_back(V->Name);
  }
  std::sort(Names.begin(), Names.end());
  std::string Symbols;
  for (const std::string &N : Names)
    Symbols += "+" + N;
  if (!Over) {
    // Only variables the loop does not change: one element of the dimension.
    if (changedIn(Loop, F))
      return ":";
    std::string At = plus("", F.Constant, Symbols);
    return At + ":" + plus(At, Spread);
  }
  if (!Over->Countable || (Over->Step != 1 && Over->Step != -1))
    return ":";
  auto Range = rangeOver(Loop, *Over);
  if (!Range)
    return ":";
  // The upper bound is kept exclusive: the last value is one below it.
  std::string First = plus(Range->first, F.Constant, Symbols);
  std::string Last = plus(Range->second, F.Constant + Spread - 1, Symbols);
  return First + ":" + Last;
}

std::string fortranSection(const Use &U, const std::vector<std::string> &Dims) {
  // The elements of an array of structures (s(i)%x) are mapped whole: a
  // section of a member across elements (s(1:n)%x) is no contiguous data a
  // clause may name.
  std::string Out = U.Var->Name;
  if (!U.Member.empty() && !U.MemberOfElement)
    Out += "%" + U.Member;
  Out += "(";
  for (size_t D = 0; D < Dims.size(); ++D)
    Out += (D ? "," : "") + Dims[D];
  return Out + ")";
}

// A section that names only whole dimensions says nothing the name does not.
bool wholeArray(const std::vector<std::string> &Dims) {
  return std::all_of(Dims.begin(), Dims.end(), [](const std::string &D) { return D == ":"; });
}

} // namespace

Clauses privateClauses(const VarInfo &V) {
  std::string C = "private(" + V.Name + ")";
  return {C, C, C};
}

Clauses lastPrivateClauses(const VarInfo &V) {
  std::string C = "lastprivate(" + V.Name + ")";
  return {C, C, "private(" + V.Name + ")"};
}

Clauses sharedClauses(const VarInfo &V, const ZQOpaqueUsedVariable &UV, bool Written,
                      bool WrittenWhole) {
  std::string Section = UV.Footprint ? UV.Footprint->Text : V.Name;
  bool Scalar = V.Type->Kind == KindScalar;
  if (!Written)
    return {"shared(" + V.Name + ")",
            Scalar ? "firstprivate(" + V.Name + ")" : "map(to: " + Section + ")",
            Scalar ? "firstprivate(" + V.Name + ")" : "copyin(" + Section + ")"};
  // Copying back only: every element of the section must be written by the
  // loop, or the host gets the device's uninitialised memory. A section is
  // the span of the accesses and may hold elements the loop skips (a
  // stencil's borders, whole rows made contiguous, conditional writes), so
  // written arrays are copied in as well unless the caller knows that the
  // loop writes all of the section.
  bool CopyIn = UV.Usage != 4 || (!Scalar && !WrittenWhole); // AccessKind Write
  return {"shared(" + V.Name + ")",
          std::string(CopyIn ? "map(tofrom: " : "map(from: ") + Section + ")",
          std::string(CopyIn ? "copy(" : "copyout(") + Section + ")"};
}

Clauses reductionClauses(const VarInfo &V, char Op,
                         const std::optional<ZQOpaqueMemoryFootprint> &Footprint) {
  // Fortran reduction items are whole variables.
  std::string Target = V.Type->Kind == KindScalar || !Footprint || V.Lang == LangFortran
                           ? V.Name
                           : Footprint->Text;
  bool Fortran = V.Lang == LangFortran;
  std::string Name = Op == 'M'                ? "max"
                     : Op == 'm'              ? "min"
                     : Fortran && Op == '&'   ? ".and."
                     : Fortran && Op == '|'   ? ".or."
                                              : std::string(1, Op ? Op : '+');
  std::string C = "reduction(" + Name + ":" + Target + ")";
  return {C, C, C};
}

void setClauses(ZQOpaqueUsedVariable &UV, const Clauses &C) {
  for (size_t I = 0; I < C.size(); ++I)
    UV.Clauses[I] = C[I];
}

// What a C section subscripts: the variable, or the member of a structure
// (s.a[0:n]); nothing for a member of an element (p[i].x, p->a[i]), which
// no section names.
static std::string sectionName(const Use &U) {
  if (U.Member.empty())
    return U.Var->Name;
  if (U.Var->Type->Kind != KindDerived)
    return "";
  return U.Var->Name + "." + U.Member;
}

std::optional<std::string> footprintOf(const Use &U, const ScopeNode &Loop) {
  if (!U.IsElement)
    return std::nullopt;
  if (U.Var->Lang == LangFortran) {
    std::vector<std::string> Dims;
    for (const AffineForm &F : U.Subscripts)
      Dims.push_back(fortranDimension(F, Loop));
    if (wholeArray(Dims))
      return std::nullopt;
    return fortranSection(U, Dims);
  }
  const std::vector<long long> &Ext = U.Var->Type->Extents;
  std::string Out = sectionName(U);
  if (Out.empty())
    return std::nullopt;
  for (size_t D = 0; D < U.Subscripts.size(); ++D) {
    long long E = D < Ext.size() && Ext.size() == U.Subscripts.size() ? Ext[D] : 0;
    std::optional<std::string> Dim = dimension(U.Subscripts[D], Loop, E);
    if (!Dim)
      return std::nullopt;
    Out += "[" + *Dim + "]";
  }
  return Out;
}

// The lowest subscript of dimension D over accesses that differ only by
// constants, and the distance to the highest; none when they differ otherwise.
static std::optional<std::pair<AffineForm, long long>>
spreadOf(const std::vector<const Use *> &Uses, size_t D) {
  const Use &First = *Uses.front();
  AffineForm Low = First.Subscripts[D];
  long long High = Low.Constant;
  for (const Use *U : Uses) {
    if (U->Subscripts.size() != First.Subscripts.size() || U->Member != First.Member ||
        !U->IsElement)
      return std::nullopt;
    const AffineForm &F = U->Subscripts[D];
    if (!F.Valid || !Low.Valid || F.Coefficients != Low.Coefficients)
      return std::nullopt;
    Low.Constant = std::min(Low.Constant, F.Constant);
    High = std::max(High, F.Constant);
  }
  return std::make_pair(Low, High - Low.Constant);
}

// Accesses that differ only by constants (a[i-1], a[i], a[i+1]): one
// section from the lowest to the highest.
static std::optional<std::string> spreadFootprint(const std::vector<const Use *> &Uses,
                                                  const ScopeNode &Loop) {
  const Use &First = *Uses.front();
  if (!First.IsElement)
    return std::nullopt;
  size_t Dims = First.Subscripts.size();
  if (First.Var->Lang == LangFortran) {
    std::vector<std::string> Sections;
    for (size_t D = 0; D < Dims; ++D) {
      auto Spread = spreadOf(Uses, D);
      if (!Spread)
        return std::nullopt;
      Sections.push_back(fortranDimension(Spread->first, Loop, Spread->second));
    }
    if (wholeArray(Sections))
      return std::nullopt;
    return fortranSection(First, Sections);
  }
  std::string Out = sectionName(First);
  if (Out.empty())
    return std::nullopt;
  const std::vector<long long> &Ext = First.Var->Type->Extents;
  for (size_t D = 0; D < Dims; ++D) {
    auto Spread = spreadOf(Uses, D);
    if (!Spread)
      return std::nullopt;
    long long E = Ext.size() == Dims ? Ext[D] : 0;
    std::optional<std::string> Dim = dimension(Spread->first, Loop, E, Spread->second);
    if (!Dim)
      return std::nullopt;
    Out += "[" + *Dim + "]";
  }
  return Out;
}

// The least value a form takes while Loop runs: the induction variables of
// the loops around Loop take their extremes; none when other names remain.
static std::optional<long long> leastValue(BoundForm F, const ScopeNode &Loop) {
  for (unsigned Round = 0; Round < 16 && !F.Names.empty(); ++Round) {
    auto [Name, K] = *F.Names.begin();
    const ScopeNode *Around = nullptr;
    for (const ScopeNode *N = Loop.Parent.lock().get(); N && N->IsLoop; N = N->Parent.lock().get())
      if (N->Induction && hasBoundName(N->Induction->Name, Name, N->Lang)) {
        Around = N;
        break;
      }
    if (!Around || !Around->Countable || (Around->Step != 1 && Around->Step != -1))
      return std::nullopt;
    auto Lower = parseBound(Around->LowerText, Around->Lang);
    auto Upper = parseBound(Around->UpperText, Around->Lang);
    if (!Lower || !Upper)
      return std::nullopt;
    Upper->Constant -= 1;
    F = substitute(F, Name, K > 0 ? *Lower : *Upper);
  }
  if (!F.Names.empty())
    return std::nullopt;
  return F.Constant;
}

// The union of two sections of one dimension, "first:last" in Fortran and
// "start:length" in C; none when their bounds do not differ by constants.
static std::optional<std::string> unionOf(const std::string &A, const std::string &B,
                                          Language Lang, const ScopeNode &Loop) {
  auto Parse = [&](const std::string &S) -> std::optional<std::pair<BoundForm, BoundForm>> {
    size_t Colon = S.find(':');
    if (Colon == std::string::npos)
      return std::nullopt;
    auto First = parseBound(S.substr(0, Colon), Lang);
    auto Second = parseBound(S.substr(Colon + 1), Lang);
    if (!First || !Second)
      return std::nullopt;
    // C sections end where start + length does.
    if (Lang != LangFortran)
      Second = difference(*Second, difference(BoundForm{}, *First));
    return std::make_pair(*First, *Second);
  };
  auto X = Parse(A), Y = Parse(B);
  if (!X || !Y)
    return std::nullopt;
  // Which of two bounds is the lower, also where that holds only because of
  // the enclosing loops' ranges (i from k+1 against k, with k < n).
  auto Below = [&](const BoundForm &P, const BoundForm &Q) -> std::optional<bool> {
    if (auto M = leastValue(difference(Q, P), Loop); M && *M >= 0)
      return true;
    if (auto M = leastValue(difference(P, Q), Loop); M && *M >= 0)
      return false;
    return std::nullopt;
  };
  std::optional<bool> LowFirst = Below(X->first, Y->first), HighFirst = Below(Y->second, X->second);
  if (!LowFirst || !HighFirst)
    return std::nullopt;
  const BoundForm &First = *LowFirst ? X->first : Y->first;
  const BoundForm &Last = *HighFirst ? X->second : Y->second;
  if (Lang == LangFortran)
    return boundText(First) + ":" + boundText(Last);
  return boundText(First) + ":" + boundText(difference(Last, First));
}

// The sections of each dimension of an element access; in C an unknown
// dimension is empty.
static std::optional<std::vector<std::string>> sectionsOf(const Use &U, const ScopeNode &Loop) {
  std::vector<std::string> Dims;
  const std::vector<long long> &Ext = U.Var->Type->Extents;
  for (size_t D = 0; D < U.Subscripts.size(); ++D) {
    if (U.Var->Lang == LangFortran) {
      Dims.push_back(fortranDimension(U.Subscripts[D], Loop));
      continue;
    }
    long long E = Ext.size() == U.Subscripts.size() ? Ext[D] : 0;
    Dims.push_back(dimension(U.Subscripts[D], Loop, E).value_or(""));
  }
  return Dims;
}

static std::optional<ZQOpaqueMemoryFootprint> sectionOfVariable(const std::vector<const Use *> &Uses,
                                                                const ScopeNode &Loop);

// A C section as one block of memory, which map clauses and reductions
// need: past the first dimension of more than one element, every dimension
// is whole (A[0:n][k:1] becomes A[0:n][0:E]); none when an extent that
// would take is unknown.
static std::optional<std::string> contiguous(const VarInfo &V, const std::string &Text) {
  if (V.Lang == LangFortran)
    return Text;
  size_t Open = Text.find('[');
  if (Open == std::string::npos)
    return Text;
  std::vector<std::string> Dims;
  int Depth = 0;
  std::string Dim;
  for (size_t I = Open; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '[' && Depth++ == 0)
      continue;
    if (C == ']' && --Depth == 0) {
      Dims.push_back(Dim);
      Dim.clear();
      continue;
    }
    Dim += C;
  }
  const std::vector<long long> &Ext = V.Type->Extents;
  // The extents of the dimensions past the first, for pointers to arrays.
  size_t Skip = Dims.size() > Ext.size() ? Dims.size() - Ext.size() : 0;
  auto Single = [](const std::string &D) { return D.size() > 2 && D.substr(D.size() - 2) == ":1"; };
  std::string Out = Text.substr(0, Open);
  bool Spread = false;
  for (size_t D = 0; D < Dims.size(); ++D) {
    std::string Dim = Dims[D];
    if (Spread && D >= Skip) {
      long long E = Ext[D - Skip];
      std::string Whole = "0:" + std::to_string(E);
      if (Dim != Whole && E <= 0)
        return std::nullopt;
      Dim = Whole;
    } else if (Spread) {
      return std::nullopt;
    }
    Spread = Spread || !Single(Dims[D]);
    Out += "[" + Dim + "]";
  }
  return Out;
}

std::optional<ZQOpaqueMemoryFootprint> footprintOfVariable(const std::vector<const Use *> &Uses,
                                                          const ScopeNode &Loop) {
  std::optional<ZQOpaqueMemoryFootprint> F = sectionOfVariable(Uses, Loop);
  if (!F)
    return F;
  std::optional<std::string> Block = contiguous(*Uses.front()->Var, F->Text);
  if (!Block)
    return std::nullopt;
  return ZQOpaqueMemoryFootprint{*Block};
}

static std::optional<ZQOpaqueMemoryFootprint> sectionOfVariable(const std::vector<const Use *> &Uses,
                                                                const ScopeNode &Loop) {
  if (Uses.empty())
    return std::nullopt;
  if (std::optional<std::string> Spread = spreadFootprint(Uses, Loop))
    return ZQOpaqueMemoryFootprint{*Spread};
  // Different sections of one array: per dimension, the union of the
  // sections, or the whole dimension.
  const Use &First = *Uses.front();
  const VarInfo &V = *First.Var;
  bool Fortran = V.Lang == LangFortran;
  std::optional<std::vector<std::string>> Dims;
  for (const Use *U : Uses) {
    if (!U->IsElement || U->Member != First.Member ||
        U->Subscripts.size() != First.Subscripts.size())
      return std::nullopt;
    auto These = sectionsOf(*U, Loop);
    if (!Dims) {
      Dims = These;
      continue;
    }
    for (size_t D = 0; D < Dims->size(); ++D) {
      std::string &Into = (*Dims)[D];
      const std::string &Other = (*These)[D];
      if (Into == Other)
        continue;
      std::optional<std::string> Both;
      if (!Into.empty() && !Other.empty() && Into != ":" && Other != ":")
        Both = unionOf(Into, Other, V.Lang, Loop);
      Into = Both ? *Both : Fortran ? ":" : "";
    }
  }
  if (Fortran) {
    if (wholeArray(*Dims))
      return std::nullopt;
    return ZQOpaqueMemoryFootprint{fortranSection(First, *Dims)};
  }
  std::string Out = sectionName(First);
  if (Out.empty())
    return std::nullopt;
  const std::vector<long long> &Ext = V.Type->Extents;
  for (size_t D = 0; D < Dims->size(); ++D) {
    std::string Dim = (*Dims)[D];
    if (Dim.empty()) {
      if (Ext.size() != Dims->size() || Ext[D] <= 0)
        return std::nullopt;
      Dim = "0:" + std::to_string(Ext[D]);
    }
    Out += "[" + Dim + "]";
  }
  return ZQOpaqueMemoryFootprint{Out};
}

} // namespace zq
