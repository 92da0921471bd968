/*
 * Holds one table row per vectorization status, with its printed name, class and rank, and answers
 * questions about statuses from it. The name and class getters go through getInfo, and
 * combineVectorizationStatuses uses the ranks to reduce many messages to one verdict. The rows
 * must stay in the order of the enum values, because the value is the index. getSimdScopeStatus
 * stands apart and derives a status from flag bits.
 */
#include "compilers/VectorizationStatus.h"

#include "llvm/ADT/STLExtras.h"

#include <iterator>

namespace talvo {

namespace {

using S = VectorizationStatus;

struct StatusInfo {
  const char *Name;
  VectorizationClass Class;
  unsigned Rank;
};

/// Indexed by VectorizationStatus.
const StatusInfo Statuses[] = {
    {"auto", VectorizationClass::Vectorized, 5},
    {"no (vgen)", VectorizationClass::NotVectorized, 4},
    {"no (cost)", VectorizationClass::NotVectorized, 4},
    {"no (ctrl)", VectorizationClass::NotVectorized, 4},
    {"no (dep)", VectorizationClass::NotVectorized, 4},
    {"no (outr)", VectorizationClass::NotVectorized, 4},
    {"no (othr)", VectorizationClass::NotVectorized, 3},
    {"no (prec)", VectorizationClass::NotVectorized, 4},
    {"no (unrl)", VectorizationClass::NotVectorized, 1},
    {"no (call)", VectorizationClass::NotVectorized, 2},
    {"n/a", VectorizationClass::NotApplicable, 0},
};

// A value outside the table gets the "n/a" row; a negative one turns into a huge size_t and fails
// the same bound check.
const StatusInfo &getInfo(VectorizationStatus Status) {
  auto Index = static_cast<size_t>(Status);
  return Statuses[Index < std::size(Statuses) ? Index
                                              : size_t(S::NotApplicable)];
}

} // namespace

llvm::StringRef getVectorizationStatusName(VectorizationStatus Status) {
  return getInfo(Status).Name;
}

VectorizationClass getVectorizationStatusClass(VectorizationStatus Status) {
  return getInfo(Status).Class;
}

std::string formatVectorizationStatus(const LoopVectorizationStatus &Status) {
  std::string Text = getVectorizationStatusName(Status.status).str();
  if (Status.mark)
    Text += '*';
  return Text;
}

LoopVectorizationStatus
combineVectorizationStatuses(llvm::ArrayRef<VectorizationStatus> List) {
  LoopVectorizationStatus Result;
  if (List.empty())
    return Result;
  Result.status = List.front();
  // The strict comparison keeps the earlier of two equal ranks: NoCost then NoDep, both 4, stays
  // NoCost. NoDep, Auto, NoCost gives Auto with the mark set.
  for (VectorizationStatus Status : List.drop_front())
    if (Status != Result.status &&
        getInfo(Result.status).Rank < getInfo(Status).Rank)
      Result.status = Status;
  Result.mark = Result.status == S::Auto &&
                llvm::any_of(List, [](VectorizationStatus Status) {
                  return getVectorizationStatusClass(Status) ==
                         VectorizationClass::NotVectorized;
                });
  return Result;
}

// The tests run in order and the first that applies decides. For scope kind 1 without Force, 0x31
// gives NoCost, 0xF1 gives NoOthr and 0x1F1 gives Auto.
VectorizationStatus getSimdScopeStatus(std::optional<uint32_t> Flags,
                                       uint8_t ScopeKind, bool Force) {
  if (!Flags)
    return S::NoOthr;
  if (!(*Flags & 0x1))
    return S::NoOutr;
  // Both bits of each pair must be set; 0x71 has only one bit of 0xC0 and ends here.
  if ((*Flags & 0x30) != 0x30 || (*Flags & 0xC0) != 0xC0)
    return S::NoCost;
  if (ScopeKind == 2)
    return S::NotApplicable;
  if (ScopeKind == 1 && ((*Flags & 0x300) || Force))
    return S::Auto;
  return S::NoOthr;
}

} // namespace talvo
