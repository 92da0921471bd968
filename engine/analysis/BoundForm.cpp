// Linear forms of loop bounds.
#include "analysis/BoundForm.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zq {

// Turns the text of loop bounds into linear forms over names, computes with those forms and writes
// them back as text. parseBound and boundOf build a form, difference and substitute combine forms,
// and boundText prints one through linearText. rangeOver ties these together: it hands back the
// original text when Loop writes none of the names in it, and otherwise lets formsOver replace the
// written names by extremes of the enclosing loops. Names go through boundName before they become
// keys, so Fortran spellings that differ in case meet in one term.
std::string boundName(const std::string &Name, Language Lang) {
  std::string Out = Name;
  if (Lang == LangFortran)
    for (char &C : Out)
      C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Out;
}

// Only Name is lowered for Fortran, so Bound must already come from boundName: "N" matches "n",
// but a Bound of "N" matches nothing.
bool hasBoundName(const std::string &Name, const std::string &Bound, Language Lang) {
  if (Lang != LangFortran)
    return Name == Bound;
  return Name.size() == Bound.size() &&
         std::equal(Name.begin(), Name.end(), Bound.begin(), [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) == static_cast<unsigned char>(B);
         });
}

// A term that cancels is erased, so an empty Names means the form is a constant; n-n leaves no
// "0*n" behind.
static void add(BoundForm &F, const std::string &Name, long long K) {
  if ((F.Names[Name] += K) == 0)
    F.Names.erase(Name);
}

// Reads signed terms, each a product of integers and at most one name. Spaces, parentheses and
// division give none. "2*m+3" becomes m with coefficient 2 and Constant 3.
std::optional<BoundForm> parseBound(const std::string &Text, Language Lang) {
  BoundForm Out;
  size_t I = 0;
  auto Is = [&](auto Pred) { return I < Text.size() && Pred(static_cast<unsigned char>(Text[I])); };
  if (Text.empty())
    return std::nullopt;
  while (I < Text.size()) {
    long long Sign = 1;
    // Only the first term may lack a sign. A sign with nothing after it, as in "n+", fails in the
    // factor loop below.
    if (Text[I] == '+' || Text[I] == '-')
      Sign = Text[I++] == '-' ? -1 : 1;
    else if (I != 0)
      return std::nullopt;
    long long Factor = 1;
    std::string Name;
    bool Term = false;
    for (;;) {
      size_t Begin = I;
      if (Is(::isdigit)) {
        while (Is(::isdigit))
          ++I;
        // std::stoll throws when a value does not fit, so longer digit runs are refused first.
        if (I - Begin > 15)
          return std::nullopt;
        Factor *= std::stoll(Text.substr(Begin, I - Begin));
      } else if (Is(::isalpha) || Is([](int C) { return C == '_'; })) {
        while (Is(::isalnum) || Is([](int C) { return C == '_'; }))
          ++I;
        // A second name would make the term nonlinear: "n*m" is refused, while "2*n*3" gives n the
        // coefficient 6.
        if (!Name.empty())
          return std::nullopt;
        Name = boundName(Text.substr(Begin, I - Begin), Lang);
      } else {
        return std::nullopt;
      }
      Term = true;
      if (I < Text.size() && Text[I] == '*') {
        ++I;
        continue;
      }
      break;
    }
    if (!Term || (I < Text.size() && Text[I] != '+' && Text[I] != '-'))
      return std::nullopt;
    if (Name.empty())
      Out.Constant += Sign * Factor;
    else
      add(Out, Name, Sign * Factor);
  }
  return Out;
}

BoundForm boundOf(const AffineForm &F, Language Lang) {
  BoundForm Out;
  Out.Constant = F.Constant;
  for (auto &[V, K] : F.Coefficients)
    add(Out, boundName(V->Name, Lang), K);
  return Out;
}

BoundForm difference(const BoundForm &A, const BoundForm &B) {
  BoundForm Out = A;
  Out.Constant -= B.Constant;
  for (auto &[N, K] : B.Names)
    add(Out, N, -K);
  return Out;
}

BoundForm substitute(const BoundForm &F, const std::string &Name, const BoundForm &Value) {
  auto It = F.Names.find(Name);
  if (It == F.Names.end())
    return F;
  long long K = It->second;
  BoundForm Out = F;
  // Name goes before Value's terms are added, since Value may itself contain Name. Replacing k by
  // n-1 in 2*k+1 leaves Constant 1+2*(-1) = -1 and n with coefficient 2, that is 2*n-1.
  Out.Names.erase(Name);
  Out.Constant += K * Value.Constant;
  for (auto &[N, C] : Value.Names)
    add(Out, N, K * C);
  return Out;
}

std::string linearText(const std::vector<std::pair<std::string, long long>> &Terms,
                       long long Constant) {
  std::string Out;
  for (auto &[Name, K] : Terms) {
    if (K < 0)
      Out += "-";
    else if (!Out.empty())
      Out += "+";
    if (K != 1 && K != -1)
      Out += std::to_string(K < 0 ? -K : K) + "*";
    Out += Name;
  }
  // A negative constant brings its own minus sign from std::to_string, and a form without terms
  // prints its constant even when it is 0.
  if (Constant || Out.empty())
    Out += (Constant < 0 || Out.empty() ? "" : "+") + std::to_string(Constant);
  return Out;
}

std::string boundText(const BoundForm &F) {
  // Positive terms first: "n-k" rather than "-k+n".
  std::vector<std::pair<std::string, long long>> Terms;
  for (bool Positive : {true, false})
    for (auto &[Name, K] : F.Names)
      if ((K > 0) == Positive)
        Terms.push_back({Name, K});
  return linearText(Terms, F.Constant);
}

// The loop between Loop and Over (inclusive) whose induction variable has
// this name.
static const ScopeNode *enclosingLoop(const ScopeNode &Loop, const ScopeNode &Over,
                                      const std::string &Name) {
  // The search starts at the parent, so Over's own variable is not found; Loop itself is still
  // tested before the walk stops.
  for (const ScopeNode *N = Over.Parent.lock().get(); N; N = N->Parent.lock().get()) {
    if (N->Induction && hasBoundName(N->Induction->Name, Name, N->Lang))
      return N;
    if (N == &Loop)
      break;
  }
  return nullptr;
}

// Whether the loop or its inner loops write a variable of this name.
static bool written(const ScopeNode &Loop, const std::string &Name) {
  return Loop.anyUse([&](const Use &U) {
    return U.Kind != UseKind::Read && hasBoundName(U.Var->Name, Name, Loop.Lang);
  });
}

// The pair is [lower, upper) with the upper bound exclusive. For k from 0 to n in Loop and i from
// k+1 to n in Over, k takes its least value 0 and the result is 1 and n.
static std::optional<std::pair<BoundForm, BoundForm>> formsOver(const ScopeNode &Loop,
                                                                const ScopeNode &Over,
                                                                unsigned Depth) {
  std::optional<BoundForm> Lower = parseBound(Over.LowerText, Over.Lang);
  std::optional<BoundForm> Upper = parseBound(Over.UpperText, Over.Lang);
  if (!Lower || !Upper || Depth > 16)
    return std::nullopt;
  if (&Over == &Loop)
    return std::make_pair(*Lower, *Upper);
  // Every name an enclosing loop changes takes its extreme values.
  for (BoundForm *F : {&*Lower, &*Upper}) {
    bool IsLower = F == &*Lower;
    // Iterates over a copy because substitute replaces *F inside the loop. Names that a
    // substitution brings in are not visited, as the recursive call has dealt with them for Q.
    std::map<std::string, long long> Names = F->Names;
    for (auto &[Name, K] : Names) {
      if (!written(Loop, Name))
        continue;
      const ScopeNode *Q = enclosingLoop(Loop, Over, Name);
      // With a unit step the variable reaches both ends of its range; a larger step could miss
      // Upper-1.
      if (!Q || !Q->Countable || (Q->Step != 1 && Q->Step != -1))
        return std::nullopt;
      auto Range = formsOver(Loop, *Q, Depth + 1);
      if (!Range)
        return std::nullopt;
      // Range's upper bound is exclusive, so the greatest value the variable takes is one less.
      BoundForm Last = Range->second;
      Last.Constant -= 1;
      // The lowest lower bound and the highest upper bound.
      bool Least = IsLower == (K > 0);
      *F = substitute(*F, Name, Least ? Range->first : Last);
    }
  }
  return std::make_pair(*Lower, *Upper);
}

// Whether the text names a variable the loop writes.
static bool mentionsWritten(const ScopeNode &Loop, const std::string &Text) {
  auto Word = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; };
  for (size_t I = 0; I < Text.size();) {
    size_t Begin = I;
    if (std::isdigit(static_cast<unsigned char>(Text[I]))) {
      // A number, "1e5" included, names nothing.
      while (I < Text.size() && (Word(Text[I]) || Text[I] == '.'))
        ++I;
      continue;
    }
    if (!Word(Text[I])) {
      ++I;
      continue;
    }
    while (I < Text.size() && Word(Text[I]))
      ++I;
    if (written(Loop, boundName(Text.substr(Begin, I - Begin), Loop.Lang)))
      return true;
  }
  return false;
}

std::optional<std::pair<std::string, std::string>> rangeOver(const ScopeNode &Loop,
                                                             const ScopeNode &Over) {
  if (Over.LowerText.empty() || Over.UpperText.empty())
    return std::nullopt;
  // Unaffected bounds keep their text, so even one that parseBound cannot read, such as "(n+1)/2",
  // still yields a range.
  if (&Over == &Loop ||
      (!mentionsWritten(Loop, Over.LowerText) && !mentionsWritten(Loop, Over.UpperText)))
    return std::make_pair(Over.LowerText, Over.UpperText);
  auto Forms = formsOver(Loop, Over, 0);
  if (!Forms)
    return std::nullopt;
  return std::make_pair(boundText(Forms->first), boundText(Forms->second));
}

} // namespace zq
