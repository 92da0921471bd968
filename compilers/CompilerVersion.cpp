/*
 * Judges a compiler's version against the versions tested for its family. The kind picks one of
 * five tables, an Apple clang version is translated to its LLVM counterpart, and the result is
 * compared with the table's first and last entries. The getters return views of these same tables,
 * which live as long as the program.
 */
#include "compilers/CompilerVersion.h"

#include "llvm/ADT/STLExtras.h"

using namespace llvm;

namespace talvo {

namespace {

using V = VersionTuple;

// Each table must ascend, since classification reads its first and last entries as the bounds. The
// two-component entries here also make it drop the patch level of the version it judges.
const V GnuTested[] = {
    V(6, 2),  V(6, 3),  V(6, 4),  V(7, 1),  V(7, 2),  V(7, 3),  V(7, 4),
    V(7, 5),  V(8, 1),  V(8, 2),  V(8, 3),  V(8, 4),  V(8, 5),  V(9, 1),
    V(9, 2),  V(9, 3),  V(9, 4),  V(9, 5),  V(10, 1), V(10, 2), V(10, 3),
    V(10, 4), V(11, 1), V(11, 2), V(11, 3), V(12, 1), V(12, 2)};

const V LlvmTested[] = {
    V(7, 0, 0),  V(7, 0, 1),  V(7, 1, 0),  V(8, 0, 0),  V(8, 0, 1),
    V(9, 0, 0),  V(9, 0, 1),  V(10, 0, 0), V(10, 0, 1), V(11, 0, 0),
    V(11, 0, 1), V(12, 0, 0), V(12, 0, 1), V(13, 0, 0), V(13, 0, 1),
    V(14, 0, 0), V(15, 0, 0)};

const V IntelLegacyTested[] = {
    V(16, 0, 3),   V(17, 0, 0),   V(18, 0, 0),   V(19, 0, 0),
    V(19, 0, 1),   V(2021, 1, 2), V(2021, 2, 0), V(2021, 3, 0),
    V(2021, 4, 0), V(2021, 5, 0)};

const V OneApiTested[] = {V(2022, 2, 0), V(2022, 2, 1), V(2023, 0, 0)};

const V MicrosoftTested[] = {
    V(19, 14), V(19, 15), V(19, 16), V(19, 20), V(19, 21), V(19, 22),
    V(19, 23), V(19, 24), V(19, 25), V(19, 26), V(19, 27), V(19, 28),
    V(19, 29), V(19, 30), V(19, 31), V(19, 32)};

struct AppleToLlvm {
  V Apple, Llvm;
};

// Ascending by Apple version; the lookup below depends on it.
const AppleToLlvm AppleVersions[] = {
    {V(1, 7), V(2, 9)},     {V(2, 1), V(3)},       {V(3, 1), V(3, 1)},
    {V(5), V(3, 3)},        {V(5, 1), V(3, 4)},    {V(6), V(3, 5)},
    {V(6, 1), V(3, 6)},     {V(7), V(3, 7)},       {V(7, 3), V(3, 8)},
    {V(8), V(3, 9)},        {V(9), V(4)},          {V(9, 1), V(5, 0, 2)},
    {V(10), V(6, 0, 1)},    {V(10, 0, 1), V(7)},   {V(11), V(8)},
    {V(11, 0, 3), V(9)},    {V(12), V(10)},        {V(12, 0, 5), V(11, 1)},
    {V(13), V(12)},         {V(13, 1, 6), V(13)},  {V(14), V(14)}};

/// Absent components count as 0, so 7 equals 7.0.0.
V padded(const V &Version) {
  return V(Version.getMajor(), Version.getMinor().value_or(0),
           Version.getSubminor().value_or(0), Version.getBuild().value_or(0));
}

int compareVersions(const V &A, const V &B) {
  V PA = padded(A), PB = padded(B);
  return PA < PB ? -1 : (PB < PA ? 1 : 0);
}

ArrayRef<V> getFamilyTable(SupportedCompilerKind Kind) {
  using K = SupportedCompilerKind;
  switch (Kind) {
  case K::Clang:
  case K::ClangCxx:
  case K::ClangCl:
  case K::AppleClang:
  case K::AppleClangCxx:
    return LlvmTested;
  case K::Gcc:
  case K::Gxx:
  case K::Gfortran:
    return GnuTested;
  case K::Icc:
  case K::Icpc:
  case K::Ifort:
    return IntelLegacyTested;
  case K::Icx:
  case K::Icpx:
  case K::Ifx:
    return OneApiTested;
  case K::Cl:
    return MicrosoftTested;
  default:
    return {};
  }
}

} // namespace

ArrayRef<V> getGnuTestedVersions() { return GnuTested; }
ArrayRef<V> getLlvmTestedVersions() { return LlvmTested; }
ArrayRef<V> getIntelLegacyTestedVersions() { return IntelLegacyTested; }
ArrayRef<V> getOneApiTestedVersions() { return OneApiTested; }
ArrayRef<V> getMicrosoftTestedVersions() { return MicrosoftTested; }

// The last entry not above Apple wins: 13.1.5 passes 13 but not 13.1.6 and gives LLVM 12. A
// version older than the whole table keeps the first entry's 2.9.
V getLlvmVersionOfAppleClang(const V &Apple) {
  V Result = AppleVersions[0].Llvm;
  for (const AppleToLlvm &Pair : AppleVersions)
    if (compareVersions(Pair.Apple, Apple) <= 0)
      Result = Pair.Llvm;
  return Result;
}

CompilerVersionStatus classifyCompilerVersion(SupportedCompilerKind Kind,
                                              const V &Version) {
  using K = SupportedCompilerKind;
  if (Kind == K::None || Kind == K::Flang)
    return CompilerVersionStatus::NotApplicable;
  if (static_cast<int32_t>(Kind) >= static_cast<int32_t>(K::Reserved17))
    return CompilerVersionStatus::UnsupportedKind;

  // The kinds turned away above are the ones without a table, so there is a first and a last entry
  // to read.
  ArrayRef<V> Table = getFamilyTable(Kind);
  V Value = Version;
  // The family table holds LLVM numbers: Apple clang 10 becomes 6.0.1 and so falls below the
  // minimum of 7.0.0.
  if (Kind == K::AppleClang || Kind == K::AppleClangCxx)
    Value = getLlvmVersionOfAppleClang(Value);
  bool ThreeComponents =
      any_of(Table, [](const V &E) { return E.getSubminor().has_value(); });
  // Uncut, gcc 12.2.1 would count as above the last entry, 12.2; cut to 12.2 it is in range, while
  // 12.3 is still above.
  if (!ThreeComponents)
    Value = V(Value.getMajor(), Value.getMinor().value_or(0));

  if (compareVersions(Value, Table.front()) < 0)
    return CompilerVersionStatus::BelowMinimum;
  if (compareVersions(Value, Table.back()) > 0)
    return CompilerVersionStatus::AboveTested;
  // Lying between the bounds is enough: gcc 7.0 is in range although the table goes from 6.4
  // straight to 7.1.
  return CompilerVersionStatus::InRange;
}

} // namespace talvo
