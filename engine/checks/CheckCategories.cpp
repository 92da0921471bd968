// The categories of every check and the checks excluded by default. These
// decide the quality/optimization split of the reports, --only-optim,
// --only-quality and --include-categories; change them here only.
#include "checks/CheckIdentity.h"
#include "checks/CheckTagging.h"

#include <array>

namespace zq {
namespace {

using namespace tag;

// The category of each check, from check 1.
constexpr std::array<CheckTag, LastCheckID> Categories = {
    Modern,      Modern,      Modern,      Correctness, Correctness, // 1-5
    Multi,       Modern,      Modern,      Offload,     Memory,      // 6-10
    Offload,     Correctness, Offload,     Memory,      Vector,      // 11-15
    Vector,      Vector,      Vector,      Vector,      Control,     // 16-20
    Vector,      Control,     Vector,      Offload,     Offload,     // 21-25
    Scalar,      Scalar,      Memory,      Scalar,      Scalar,      // 26-30
    Memory,      Memory,      Memory,      Correctness, Memory,      // 31-35
    Memory,      Memory,      Memory,      Scalar,      Scalar,      // 36-40
    Scalar,      Scalar,      Control,     Multi,       Multi,       // 41-45
    Multi,       Vector,      Vector,      Offload,     Offload,     // 46-50
    Offload,     Memory,      Modern,      Modern,      Modern,      // 51-55
    Modern,      Portability, Correctness, Modern,      Modern,      // 56-60
    Portability, Correctness, Correctness, Correctness, Modern,      // 61-65
    Correctness, Security,    Modern,      Other,       Correctness, // 66-70
    Correctness, Correctness, Correctness, Correctness, Correctness, // 71-75
    Correctness, Correctness, Correctness, Correctness, Correctness, // 76-80
    Correctness, Vector,      Vector,      Vector,      Vector,      // 81-85
    Other,       Correctness,                                        // 86-87
};

// The remarks that only report what may prevent vectorization.
constexpr ZQCheckID FirstExcluded = 82;
constexpr ZQCheckID LastExcluded = 85;

} // namespace

std::span<const CheckTag> getCheckCategoryTags(ZQCheckID Id) {
  if (!isKnownCheck(Id))
    return {};
  return std::span<const CheckTag>(&Categories[Id - 1], 1);
}

bool isCheckExcludedByDefault(ZQCheckID Id) {
  return Id >= FirstExcluded && Id <= LastExcluded;
}

} // namespace zq
