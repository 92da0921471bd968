/*
 * Checks how the legacy constructs of a file become a score and counts of affected loops,
 * functions and files. Scopes, functions and checks are built by hand from the engine's model and
 * sent through a helper that opens the invocation in its constructor and closes it in finish(),
 * after which the data is read. Positions are told apart by their offsets, while most lines and
 * columns stay at 1.
 */
#include "results/TechnicalDebtVisitor.h"

#include "model/Check.h"
#include "model/Function.h"
#include "model/Invocation.h"
#include "model/Scope.h"

#include "gtest/gtest.h"

#include <utility>
#include <vector>

using namespace talvo;

namespace {

constexpr const char *File = "/w/a.f";

// Each construct is a pair of an offset in File and a kind of construct.
ZQOpaqueCheck makeCheck(ZQCheckID Id,
                        std::vector<std::pair<uint64_t, int>> Constructs = {}) {
  ZQOpaqueCheck Check;
  Check.Id = Id;
  Check.Positions = {zq::makePosition(File, 1, 1, 1)};
  for (auto [Offset, Kind] : Constructs)
    Check.Legacy.push_back({zq::makePosition(File, 1, 1, Offset), Kind});
  return Check;
}

zq::ScopeRef makeScope(bool Loop, uint64_t Begin, uint64_t End) {
  auto Node = std::make_shared<zq::ScopeNode>();
  Node->IsLoop = Loop;
  Node->FunctionName = "f";
  Node->Begin = zq::makePosition(File, 1, 1, Begin);
  Node->End = zq::makePosition(File, 9, 1, End);
  return Node;
}

/// Drives a TechnicalDebtVisitor through one invocation of File.
class Visit {
public:
  Visit() {
    // The input file is named relative to this directory, so the results list it as /w/a.f, the
    // same path as File.
    Invocation.Directory = "/w";
    Invocation.Lang = zq::LangFortran;
    // The handler takes a reference to a pointer, so it needs a variable; the address of the
    // member cannot be passed directly.
    ZQOpaqueInvocation *I = &Invocation;
    V.enterInvocation(I);
    V.visitInputFile("a.f");
  }

  void check(ZQOpaqueCheck Check) {
    ZQOpaqueCheck *C = &Check;
    V.visitCheck(C);
  }
  void enterFunction(uint64_t Begin, uint64_t End) {
    Function.Body = makeScope(false, Begin, End);
    // Function is a member of this object, so the handle gets no disposer. The loop scopes are
    // made with new, and their handles get libzq_Scope_dispose.
    EngineHandle<ZQOpaqueFunction> F(&Function, nullptr);
    V.enterFunction(F);
  }
  void exitFunction() {
    EngineHandle<ZQOpaqueFunction> F(&Function, nullptr);
    V.exitFunction(F);
  }
  void enterLoop(uint64_t Begin, uint64_t End) {
    Loops.push_back(makeScope(true, Begin, End));
    EngineHandle<ZQOpaqueScope> S(new ZQOpaqueScope{Loops.back()},
                                  libzq_Scope_dispose);
    V.enterScope(S);
  }
  void exitLoop() {
    // The handle takes its node from the top of the stack, so it has to be made before the pop.
    EngineHandle<ZQOpaqueScope> S(new ZQOpaqueScope{Loops.back()},
                                  libzq_Scope_dispose);
    Loops.pop_back();
    V.exitScope(S);
  }
  // The result refers to a member, so it can be used only as long as this Visit exists.
  const TechnicalDebtData &finish() {
    V.exitInvocation();
    return Data;
  }

private:
  // Declared before V, which is constructed from it.
  TechnicalDebtData Data;
  TechnicalDebtVisitor V{Data};
  ZQOpaqueInvocation Invocation;
  ZQOpaqueFunction Function;
  std::vector<zq::ScopeRef> Loops;
};

TEST(TechnicalDebtVisitor, LegacyChecksScoreOncePerConstructListed) {
  Visit V;
  V.check(makeCheck(53, {{10, 3}, {20, 5}, {30, 3}}));
  V.check(makeCheck(59));
  V.check(makeCheck(7));
  const TechnicalDebtData &Data = V.finish();
  ASSERT_EQ(Data.files.size(), 1u);
  const TechnicalDebtStatistics &S = Data.files.front().second;
  EXPECT_EQ(Data.files.front().first, "/w/a.f");
  // Check 53 lists three constructs and scores 3, check 59 lists none and scores 0, and check 7
  // accounts for the last point: 3 + 0 + 1 = 4. Kind 3 occurs twice but is listed once among the
  // offenses.
  EXPECT_EQ(S.technicalDebtScore, 4u);
  EXPECT_EQ(S.numChecks, 3u);
  EXPECT_EQ(std::vector<int32_t>(Data.legacyOffenses.begin(),
                                 Data.legacyOffenses.end()),
            (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(Data.affectedFiles, 1u);
}

TEST(TechnicalDebtVisitor, OnlyTheInnermostLoopAndItsFunctionAreAffected) {
  Visit V;
  V.enterFunction(100, 900);
  V.enterLoop(200, 600);
  V.enterLoop(300, 400);
  V.check(makeCheck(59)); // no construct: no score, still marks the loop
  V.exitLoop();
  V.exitLoop();
  V.exitFunction();
  const TechnicalDebtData &Data = V.finish();
  // The outer loop is left out of the count. The file is not counted as affected either, since its
  // score is 0.
  EXPECT_EQ(Data.affectedLoops, 1u);
  EXPECT_EQ(Data.affectedFunctions, 1u);
  EXPECT_EQ(Data.files.front().second.technicalDebtScore, 0u);
  EXPECT_EQ(Data.affectedFiles, 0u);
}

TEST(TechnicalDebtVisitor, PendingConstructsGoToTheFirstScopeHoldingThem) {
  struct Case {
    std::vector<std::pair<uint64_t, int>> constructs;
    uint32_t loops, functions;
  };
  const Case Cases[] = {
      // At the loop's begin and end offsets: outside the loop.
      {{{200, 1}, {600, 1}}, 0, 1},
      {{{450, 1}}, 1, 1},
      // Outside the function too: nothing claims it.
      {{{950, 1}}, 0, 0},
  };
  for (const Case &C : Cases) {
    Visit V;
    // The check comes before any scope, so its constructs wait for one that holds them. Offset 450
    // lies in the loop (200 to 600) and in the function (100 to 900) and marks both; offsets 200
    // and 600 mark only the function, because a loop's own bounds do not count as inside it.
    V.check(makeCheck(53, C.constructs));
    V.enterFunction(100, 900);
    V.enterLoop(200, 600);
    V.exitLoop();
    V.exitFunction();
    const TechnicalDebtData &Data = V.finish();
    EXPECT_EQ(Data.affectedLoops, C.loops) << C.constructs.front().first;
    EXPECT_EQ(Data.affectedFunctions, C.functions)
        << C.constructs.front().first;
  }
}

} // namespace
