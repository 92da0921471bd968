/*
 * Checks how a group visitor hands each event to its children and folds their answers into one,
 * mostly with recording children whose answers are scripted by handler name. The tests send enter,
 * visit and exit events by hand, so they have to keep the order of a real walk. The children's
 * call lists show who was left out of an element, and getDepth shows how many open elements the
 * group still tracks. The last tests cover the factory, which may return nothing, the child
 * itself, or a group with nested groups merged into it.
 */
#include "RecordingVisitor.h"

#include "visitors/MultipleVisitor.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

using Calls = std::vector<std::string>;
constexpr VisitResult C = VisitResult::Continue;
constexpr VisitResult K = VisitResult::SkipChildren;
constexpr VisitResult S = VisitResult::Stop;

/// Sends one enter event, one check and the matching exit to a group of
/// two scripted children.
struct FanOutCase {
  const char *name;
  StopMode mode;
  std::map<std::string, VisitResult> scriptA, scriptB;
  // Answers of the group as a whole, folded from both children.
  VisitResult enterAnswer, checkAnswer;
  Calls callsA, callsB;
  // 1 when at least one child went into the function, 0 when both skipped it and the group opened
  // no level.
  size_t depthAfterEnter;
};

// A Stop does not cut the event short: in the third row B still records visitCheck after A has
// answered Stop to it. Under WhenAll a lone Stop is hidden from the caller, and A gets no
// exitFunction afterwards.
TEST(MultipleVisitor, FansOutAndFoldsAnswers) {
  // In the first row A skips the function while B goes in, so the group answers Continue and keeps
  // A out until the exit. In the second row both skip, so the group can answer SkipChildren
  // itself, and the check that follows reaches both children again.
  const FanOutCase Cases[] = {
      {"A skips a function, B continues",
       StopMode::WhenAny,
       {{"enterFunction", K}},
       {},
       C,
       C,
       {"enterFunction"},
       {"enterFunction", "visitCheck", "exitFunction"},
       1},
      {"both skip an invocation",
       StopMode::WhenAny,
       {{"enterFunction", K}},
       {{"enterFunction", K}},
       K,
       C,
       {"enterFunction", "visitCheck"},
       {"enterFunction", "visitCheck"},
       0},
      {"A stops a check: the group stops",
       StopMode::WhenAny,
       {{"visitCheck", S}},
       {},
       C,
       S,
       {"enterFunction", "visitCheck"},
       {"enterFunction", "visitCheck"},
       1},
      {"A stops a check when all must stop",
       StopMode::WhenAll,
       {{"visitCheck", S}},
       {},
       C,
       C,
       {"enterFunction", "visitCheck"},
       {"enterFunction", "visitCheck", "exitFunction"},
       1},
      {"both stop when all must stop",
       StopMode::WhenAll,
       {{"visitCheck", S}},
       {{"visitCheck", S}},
       C,
       S,
       {"enterFunction", "visitCheck"},
       {"enterFunction", "visitCheck"},
       1},
  };
  for (const FanOutCase &Case : Cases) {
    SCOPED_TRACE(Case.name);
    auto A = std::make_shared<RecordingVisitor>();
    auto B = std::make_shared<RecordingVisitor>();
    A->script = Case.scriptA;
    B->script = Case.scriptB;
    MultipleVisitor Group({A, B}, Case.mode);
    EngineHandle<ZQOpaqueFunction> Function;
    // The recorder does not read its arguments, so an empty handle and a null check are enough to
    // send the events.
    ZQOpaqueCheck *Check = nullptr;
    EXPECT_EQ(Group.enterFunction(Function), Case.enterAnswer);
    EXPECT_EQ(Group.getDepth(), Case.depthAfterEnter);
    VisitResult CheckAnswer = Group.visitCheck(Check);
    EXPECT_EQ(CheckAnswer, Case.checkAnswer);
    // The exit is sent only where a walk would send it: after an enter answered with Continue and
    // while nothing has stopped the group. In the rows that stop, the depth must still be 0
    // afterwards, so stopping has to drop the open level by itself.
    if (Case.enterAnswer == C && CheckAnswer != S)
      Group.exitFunction(Function);
    EXPECT_EQ(Group.getDepth(), 0u);
    EXPECT_EQ(A->calls, Case.callsA);
    EXPECT_EQ(B->calls, Case.callsB);
  }
}

// A child that has stopped is released by setting its place to null, not by removing the entry, so
// the places of the other children do not shift. The second check then goes to B alone: one call
// for A, two for B.
TEST(MultipleVisitor, ReleasedChildrenStayReleased) {
  auto A = std::make_shared<RecordingVisitor>();
  auto B = std::make_shared<RecordingVisitor>();
  A->script["visitCheck"] = S;
  MultipleVisitor Group({A, B}, StopMode::WhenAll);
  ZQOpaqueCheck *Check = nullptr;
  EXPECT_EQ(Group.visitCheck(Check), C);
  EXPECT_EQ(Group.getChildren()[0], nullptr);
  EXPECT_EQ(Group.visitCheck(Check), C);
  EXPECT_EQ(A->calls, Calls{"visitCheck"});
  EXPECT_EQ(B->calls, (Calls{"visitCheck", "visitCheck"}));
  // Once the only active child of a level is gone, the level calls no one.
  auto D = std::make_shared<RecordingVisitor>();
  auto E = std::make_shared<RecordingVisitor>();
  // E skips the scope, so D is the only child active inside it. When D stops, the level is empty:
  // checks there answer SkipChildren, and E, which has not stopped but is outside the scope, must
  // not be called for them.
  E->script["enterScope"] = K;
  D->script["visitCheck"] = S;
  MultipleVisitor Nested({D, E}, StopMode::WhenAll);
  EngineHandle<ZQOpaqueScope> Scope;
  EXPECT_EQ(Nested.enterScope(Scope), C);
  EXPECT_EQ(Nested.visitCheck(Check), K);
  EXPECT_EQ(Nested.visitCheck(Check), K);
  EXPECT_EQ(E->calls, Calls{"enterScope"});
}

TEST(MultipleVisitor, LargeGroupsKeepEveryChildApart) {
  // More children than one word of bits: the children that continue past
  // the 64th keep their own places at every level.
  std::vector<std::shared_ptr<RecordingVisitor>> Recorders;
  std::vector<VisitorPtr> Children;
  for (size_t I = 0; I < 130; ++I) {
    Recorders.push_back(std::make_shared<RecordingVisitor>());
    // Children 3, 64 and 129 go into the function, one in each 64-bit word that 130 places need (0
    // to 63, 64 to 127, 128 and 129). The other 127 skip it.
    if (I != 3 && I != 64 && I != 129)
      Recorders.back()->script["enterFunction"] = K;
    // Child 64 goes into the function but not into the scope. The inner level then holds 3 and 129
    // only, while the outer one must keep 64: it misses the check inside the scope and gets the
    // one after exitScope.
    if (I == 64)
      Recorders.back()->script["enterScope"] = K;
    Children.push_back(Recorders.back());
  }
  MultipleVisitor Group(Children, StopMode::WhenAny);
  EngineHandle<ZQOpaqueFunction> Function;
  EngineHandle<ZQOpaqueScope> Scope;
  ZQOpaqueCheck *Check = nullptr;
  EXPECT_EQ(Group.enterFunction(Function), C);
  EXPECT_EQ(Group.enterScope(Scope), C);
  EXPECT_EQ(Group.getDepth(), 2u);
  EXPECT_EQ(Group.visitCheck(Check), C);
  EXPECT_EQ(Group.exitScope(Scope), C);
  EXPECT_EQ(Group.visitCheck(Check), C);
  EXPECT_EQ(Group.exitFunction(Function), C);
  EXPECT_EQ(Group.getDepth(), 0u);
  const Calls Inside = {"enterFunction", "enterScope", "visitCheck",
                        "exitScope",     "visitCheck", "exitFunction"};
  EXPECT_EQ(Recorders[3]->calls, Inside);
  EXPECT_EQ(Recorders[129]->calls, Inside);
  EXPECT_EQ(Recorders[64]->calls,
            (Calls{"enterFunction", "enterScope", "visitCheck", "exitFunction"}));
  // Child 65 is the neighbour of 64 and child 0 the first place of all; a place computed one off,
  // or counted from the start of a word, would give them extra calls.
  EXPECT_EQ(Recorders[65]->calls, Calls{"enterFunction"});
  EXPECT_EQ(Recorders[0]->calls, Calls{"enterFunction"});
}

// An empty list gives null and a single visitor comes back as it is, so a caller has to expect a
// null result and may not assume that it holds a group. Two entries make a group even when both
// are the same visitor.
TEST(MultipleVisitor, MakeMultipleVisitorWrapsOnlyGroups) {
  auto A = std::make_shared<RecordingVisitor>();
  EXPECT_EQ(makeMultipleVisitor({}), nullptr);
  EXPECT_EQ(makeMultipleVisitor({A}), A);
  VisitorPtr Group = makeMultipleVisitor({A, A});
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->getKind(), VisitorKind::Multiple);
  std::string Name;
  llvm::raw_string_ostream OS(Name);
  Group->printName(OS);
  EXPECT_EQ(Name, "Multiple");
}

} // namespace

namespace {

TEST(MultipleVisitor, GroupsOfGroupsThatStopOnAnyChildAreOneGroup) {
  // The same children, scripts and events, nested and as made by
  // makeMultipleVisitor: the same calls and answers.
  struct Run {
    std::vector<std::shared_ptr<RecordingVisitor>> Children;
    std::vector<VisitResult> Answers;
  };
  // Builds the same tree of four recorders in both modes. The inner group is constructed directly
  // each time, so that in the flat mode makeMultipleVisitor is given a real group to merge.
  auto Play = [](bool Flat) {
    Run R;
    for (int I = 0; I < 4; ++I)
      R.Children.push_back(std::make_shared<RecordingVisitor>());
    // The scripts make the call lists differ by child. Inside the scope the check reaches 1 and 3,
    // after the scope 1, 2 and 3, and after the function all four; child 3 then stops the group on
    // the directive.
    R.Children[0]->script["enterFunction"] = K;
    R.Children[2]->script["enterScope"] = K;
    R.Children[3]->script["visitDirective"] = S;
    VisitorPtr Inner = std::make_shared<MultipleVisitor>(
        std::vector<VisitorPtr>{R.Children[0], R.Children[1]},
        StopMode::WhenAny);
    VisitorPtr Middle =
        Flat ? makeMultipleVisitor({Inner, R.Children[2]})
             : std::make_shared<MultipleVisitor>(
                   std::vector<VisitorPtr>{Inner, R.Children[2]},
                   StopMode::WhenAny);
    VisitorPtr Outer =
        Flat ? makeMultipleVisitor({Middle, R.Children[3]})
             : std::make_shared<MultipleVisitor>(
                   std::vector<VisitorPtr>{Middle, R.Children[3]},
                   StopMode::WhenAny);
    if (Flat) {
      // Four entries show that both levels were merged; kept nested, the outer group would have
      // two.
      EXPECT_EQ(static_cast<MultipleVisitor &>(*Outer).getChildren().size(),
                4u);
    }
    EngineHandle<ZQOpaqueFunction> Function;
    EngineHandle<ZQOpaqueScope> Scope;
    ZQOpaqueCheck *Check = nullptr;
    ZQOpaqueDirective *Directive = nullptr;
    // A braced list is evaluated from left to right, so the events are sent in the order written
    // here.
    R.Answers = {Outer->enterFunction(Function), Outer->enterScope(Scope),
                 Outer->visitCheck(Check),       Outer->exitScope(Scope),
                 Outer->visitCheck(Check),       Outer->exitFunction(Function),
                 Outer->visitCheck(Check),       Outer->visitDirective(Directive)};
    return R;
  };
  Run Nested = Play(false), Flat = Play(true);
  EXPECT_EQ(Flat.Answers, Nested.Answers);
  for (size_t I = 0; I < Nested.Children.size(); ++I)
    EXPECT_EQ(Flat.Children[I]->calls, Nested.Children[I]->calls) << I;
  EXPECT_EQ(Nested.Answers.back(), S);
  // A group that goes on until all its children stop stays a child.
  auto A = std::make_shared<RecordingVisitor>();
  auto B = std::make_shared<RecordingVisitor>();
  // The stop modes differ: merged into the outer group, one Stop from A would stop everything,
  // whereas this group waits for both A and B.
  VisitorPtr All = makeMultipleVisitor({A, B}, StopMode::WhenAll);
  VisitorPtr Any = makeMultipleVisitor({All, std::make_shared<RecordingVisitor>()});
  EXPECT_EQ(static_cast<MultipleVisitor &>(*Any).getChildren().front(), All);
}

} // namespace
