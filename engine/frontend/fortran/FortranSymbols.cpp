// Symbol tables of Fortran scoping units.
#include "frontend/fortran/FortranSymbols.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_set>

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

SymbolTable::~SymbolTable() {
  std::vector<Use> Pending = std::move(Uses);
  while (!Pending.empty()) {
    Use Last = std::move(Pending.back());
    Pending.pop_back();
    // A module no one else holds gives up its uses before it goes.
    if (Last.Module.use_count() == 1) {
      auto &Inner = const_cast<SymbolTable &>(*Last.Module).Uses;
      std::move(Inner.begin(), Inner.end(), std::back_inserter(Pending));
      Inner.clear();
    }
  }
}

template <typename T>
const T *SymbolTable::findAssociated(const std::string &Name,
                                     std::map<std::string, T> SymbolTable::*Member,
                                     bool Renamable) const {
  const std::map<std::string, T> &Own = this->*Member;
  if (auto It = Own.find(Name); It != Own.end())
    return &It->second;
  const auto &Anywhere = std::is_same_v<T, FortranSymbol> ? Declared->Names : Declared->Types;
  if (Uses.empty() || !Anywhere.count(Name))
    return nullptr;
  // Depth first, without recursion (a chain of uses may be long), each
  // module once (several may use the same one).
  std::vector<const SymbolTable *> Pending;
  std::unordered_set<const SymbolTable *> Seen{this};
  auto PushUses = [&](const SymbolTable &Table) {
    for (auto U = Table.Uses.rbegin(); U != Table.Uses.rend(); ++U)
      if ((!Renamable || (!U->TypesOnly && !U->Excluded.count(Name))) &&
          Seen.insert(U->Module.get()).second)
        Pending.push_back(U->Module.get());
  };
  PushUses(*this);
  while (!Pending.empty()) {
    const SymbolTable &Table = *Pending.back();
    Pending.pop_back();
    const std::map<std::string, T> &Map = Table.*Member;
    if (auto It = Map.find(Name); It != Map.end())
      return &It->second;
    PushUses(Table);
  }
  return nullptr;
}

const FortranSymbol *SymbolTable::findLocal(const std::string &Name) const {
  return findAssociated(Name, &SymbolTable::Names, /*Renamable=*/true);
}

const FortranSymbol *SymbolTable::find(const std::string &Name) const {
  if (const FortranSymbol *S = findLocal(Name))
    return S;
  return Host ? Host->find(Name) : nullptr;
}

void SymbolTable::useModule(std::shared_ptr<const SymbolTable> Module,
                            std::set<std::string> Excluded, bool TypesOnly) {
  if (!Module || Module.get() == this)
    return;
  // The smaller set of declared names goes into the larger, which both
  // tables then share (a module is read whole before it is used); but a
  // table other threads read keeps its own.
  if (Module->Shared) {
    const DeclaredNames &From = *Module->Declared;
    Declared->Names.insert(From.Names.begin(), From.Names.end());
    Declared->Types.insert(From.Types.begin(), From.Types.end());
  } else if (Module->Declared != Declared) {
    std::shared_ptr<DeclaredNames> Into = Module->Declared, From = Declared;
    if (Into->Names.size() + Into->Types.size() < From->Names.size() + From->Types.size())
      std::swap(Into, From);
    Into->Names.insert(From->Names.begin(), From->Names.end());
    Into->Types.insert(From->Types.begin(), From->Types.end());
    Declared = Into;
  }
  Uses.push_back({std::move(Module), std::move(Excluded), TypesOnly});
}

void SymbolTable::share() {
  Shared = true;
  Declared = std::make_shared<DeclaredNames>(*Declared);
}

const DerivedTypeInfo *SymbolTable::findType(const std::string &Name) const {
  // The types of a module used come whatever the use renames.
  if (const DerivedTypeInfo *T = findAssociated(Name, &SymbolTable::Types, /*Renamable=*/false))
    return T;
  return Host ? Host->findType(Name) : nullptr;
}

} // namespace zq
