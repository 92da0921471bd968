// Array sections as data clauses of offloaded loops write them (C
// "a[start:length]", Fortran "a(first:last, ...)") and as the analysis
// prints footprints, read into bounds that can be compared.
#ifndef ZQ_CHECKS_ARRAYSECTION_H
#define ZQ_CHECKS_ARRAYSECTION_H

#include "analysis/BoundForm.h"
#include "model/SourceLanguage.h"

#include <optional>
#include <string>
#include <vector>

namespace zq {

/// A dimension of an array section: [first, last] inclusive, each bound
/// absent when the text leaves it open or it is not a linear form.
struct Extent {
  std::optional<BoundForm> First, Last;
};

/// The dimensions of a section written after an array's name: C "[s:len]"
/// (start and length), Fortran "(first:last, ...)"; none when the text is
/// not a section.
std::vector<Extent> extents(const std::string &Section, Language Lang);

/// A - B when it is a known number.
std::optional<long long> gap(const std::optional<BoundForm> &A, const std::optional<BoundForm> &B);

/// A clause that copies or allocates its items on the device (map, copy,
/// copyin, copyout, create, present and their OpenACC spellings).
bool dataClause(const std::string &Name);

} // namespace zq

#endif
