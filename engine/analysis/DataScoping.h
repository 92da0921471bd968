// Data-scoping clauses and memory footprints of the variables of a loop,
// for OpenMP multithreading, OpenMP offloading and OpenACC.
#ifndef ZQ_ANALYSIS_DATASCOPING_H
#define ZQ_ANALYSIS_DATASCOPING_H

#include "model/Analysis.h"

#include <array>
#include <optional>
#include <string>

namespace zq {

/// The clauses of a variable: OpenMP, OpenMP offload, OpenACC.
using Clauses = std::array<std::string, 3>;

Clauses privateClauses(const VarInfo &V);
Clauses lastPrivateClauses(const VarInfo &V);
/// A shared variable, read only or also written.
Clauses sharedClauses(const VarInfo &V, const ZQOpaqueUsedVariable &UV, bool Written,
                      bool WrittenWhole = false);
Clauses reductionClauses(const VarInfo &V, char Op,
                         const std::optional<ZQOpaqueMemoryFootprint> &Footprint);
void setClauses(ZQOpaqueUsedVariable &UV, const Clauses &C);

/// The elements an element access touches over every iteration of Loop,
/// as array sections "a[start:length]..."; none when a bound is unknown.
std::optional<std::string> footprintOf(const Use &U, const ScopeNode &Loop);
/// The elements of a variable that the loop touches.
std::optional<ZQOpaqueMemoryFootprint> footprintOfVariable(const std::vector<const Use *> &Uses,
                                                          const ScopeNode &Loop);

} // namespace zq

#endif
