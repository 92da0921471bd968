// Symbol tables of Fortran scoping units.
#include "frontend/fortran/FortranSymbols.h"

namespace zq {

ImplicitRules::ImplicitRules() {
  // Names beginning with i to n are integers, all others real.
  for (int L = 0; L < 26; ++L) {
    bool Int = L >= 'i' - 'a' && L <= 'n' - 'a';
    Spelling[L] = Int ? "integer" : "real";
    Floating[L] = !Int;
    Integer[L] = Int;
  }
}

const FortranSymbol *SymbolTable::findLocal(const std::string &Name) const {
  auto It = Names.find(Name);
  return It == Names.end() ? nullptr : &It->second;
}

const FortranSymbol *SymbolTable::find(const std::string &Name) const {
  if (const FortranSymbol *S = findLocal(Name))
    return S;
  return Host ? Host->find(Name) : nullptr;
}

const DerivedTypeInfo *SymbolTable::findType(const std::string &Name) const {
  auto It = Types.find(Name);
  if (It != Types.end())
    return &It->second;
  return Host ? Host->findType(Name) : nullptr;
}

} // namespace zq
