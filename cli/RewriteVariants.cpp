/*
 * Holds the tables behind the --variant words and converts a chosen variant into a code-generation
 * request. getVariantFamily selects a word table by check ID, parseVariantWord looks a word up in
 * it, areVariantsCompatible judges pairs, and toCodeGenVariant fills in a CodeGenVariant. The
 * functions keep no state, and the families point into constant tables, so their word lists stay
 * valid for the whole run.
 */
#include "cli/RewriteVariants.h"

#include "llvm/ADT/STLExtras.h"

using namespace llvm;

namespace talvo {
namespace {

using R = RewriteVariant;
using Word = std::pair<StringLiteral, RewriteVariant>;

constexpr Word VectorizationWords[] = {
    {"omp", R::Omp}, {"gnu", R::Gnu}, {"intel", R::Intel}, {"llvm", R::Llvm}};
// omp-taskwait is a second word for OmpTasking, accepted here although the validList of this
// family leaves it out.
constexpr Word MultithreadingWords[] = {
    {"omp-for", R::OmpFor},           {"omp-for+simd", R::OmpForSimd},
    {"omp-taskloop", R::OmpTaskloop}, {"omp-tasking", R::OmpTasking},
    {"omp-taskwait", R::OmpTasking},  {"native", R::Native}};
constexpr Word OffloadingWords[] = {{"acc", R::Acc},
                                    {"omp-teams", R::OmpTeams},
                                    {"omp-no-teams", R::OmpNoTeams},
                                    {"omp-teams+simd", R::OmpTeamsSimd},
                                    {"native", R::Native}};
constexpr Word SaveWords[] = {{"explicit-save", R::ExplicitSave},
                              {"split", R::Split}};

/// Pairs of different variants that one rewrite may hold.
constexpr std::initializer_list<RewriteVariant> CompatibleSets[] = {
    {R::Gnu, R::Intel, R::Llvm, R::Omp},
    {R::Acc, R::OmpTeams},
    {R::Acc, R::OmpNoTeams},
    {R::Acc, R::OmpTeamsSimd}};

// The empty word list is what tells pickVariants to take the default variant without parsing
// words.
VariantFamily single(RewriteVariant Variant) { return {{}, Variant, ""}; }

} // namespace

std::optional<VariantFamily> getVariantFamily(ZQCheckID Id) {
  switch (Id) {
  case 47:
  case 48:
    return VariantFamily{VectorizationWords, R::Omp, "omp,gnu,intel,llvm"};
  case 44:
  case 45:
  case 46:
    return VariantFamily{
        MultithreadingWords, R::OmpFor,
        "omp-for,omp-for+simd,omp-taskloop,omp-tasking,native"};
  case 49:
  case 50:
  case 51:
    return VariantFamily{OffloadingWords, R::OmpTeams,
                         "acc,omp-teams,omp-teams+simd,omp-no-teams,native"};
  case 58:
    return VariantFamily{SaveWords, R::Split, "explicit-save,split"};
  case 35:
    return single(R::LoopInterchange);
  case 55:
    return single(R::AdjustUseExprs);
  case 7:
    return single(R::InsertImplicitNone);
  case 8:
    return single(R::InsertArgumentIntent);
  default:
    return std::nullopt;
  }
}

std::optional<RewriteVariant> parseVariantWord(const VariantFamily &Family,
                                               StringRef Text) {
  for (const auto &[Spelling, Variant] : Family.words)
    if (Spelling == Text)
      return Variant;
  return std::nullopt;
}

bool areVariantsCompatible(RewriteVariant A, RewriteVariant B) {
  // Needed because a set contains its own members: without this test "gnu,gnu" would pass the
  // search below.
  if (A == B)
    return false;
  // One set must hold both variants. OmpTeams and OmpNoTeams each share a set with Acc but none
  // with each other, so that pair is refused.
  return any_of(CompatibleSets, [&](std::initializer_list<RewriteVariant> Set) {
    return is_contained(Set, A) && is_contained(Set, B);
  });
}

CodeGenVariant toCodeGenVariant(RewriteVariant Variant) {
  using K = AutoFixKind;
  // Teams is true unless a case passes false, as Acc and OmpNoTeams do; the latter differs from
  // OmpTeams in nothing else.
  auto Make = [](K Kind, bool Teams = true,
                 std::optional<K> Combined = std::nullopt) {
    return CodeGenVariant{Kind, Teams, 0, Combined};
  };
  switch (Variant) {
  case R::ExplicitSave:
    return Make(K::AddExplicitSave);
  case R::Split:
    return Make(K::SplitVariableInitialization);
  case R::AdjustUseExprs:
    return Make(K::AdjustUseExprs);
  case R::InsertArgumentIntent:
    return Make(K::InsertArgumentIntent);
  case R::InsertImplicitNone:
    return Make(K::InsertImplicitNone);
  case R::LoopInterchange:
    return Make(K::LoopInterchange);
  case R::Native:
    return Make(K::NativeParallel);
  case R::OmpFor:
    return Make(K::OmpParallelLoop);
  case R::OmpForSimd:
    // The SIMD kind is the main one and the parallel loop goes into CombinedKind, the field that
    // findUnmetForm tests before it asks for a pair of loops.
    return Make(K::OmpSimd, true, K::OmpParallelLoop);
  case R::OmpTaskloop:
    return Make(K::OmpParallelTaskloop);
  case R::OmpTasking:
    return Make(K::OmpParallelTasking);
  case R::Acc:
    return Make(K::AccParallelLoop, false);
  case R::OmpTeams:
    return Make(K::OmpTargetParallelLoop);
  case R::OmpNoTeams:
    return Make(K::OmpTargetParallelLoop, false);
  case R::OmpTeamsSimd:
    return Make(K::OmpSimd, true, K::OmpTargetParallelLoop);
  case R::Gnu:
    return Make(K::GnuIvdep);
  case R::Intel:
    return Make(K::IntelIvdep);
  case R::Llvm:
    return Make(K::ClangLoopVectorize);
  case R::Omp:
    return Make(K::OmpSimd);
  }
  // Reached only for a value outside the enumerators, as the switch covers them all.
  return Make(K::Unknown);
}

} // namespace talvo
