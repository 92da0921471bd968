#include "RecordingVisitor.h"

#include "visitors/EventRoutes.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

using Calls = std::vector<std::string>;
using Kind = EngineEventKind;

EventKindSet kinds(std::initializer_list<Kind> List) {
  EventKindSet Set;
  for (Kind K : List)
    Set.add(K);
  return Set;
}

/// Acts on checks only, counting them.
class CheckCounter : public AnalyzerVisitor {
public:
  CheckCounter() : AnalyzerVisitor(VisitorKind::Dummy) {}
  VisitResult visitCheck(ZQOpaqueCheck *&) override {
    ++checks;
    return answer;
  }
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "CheckCounter";
  }
  int checks = 0;
  VisitResult answer = VisitResult::Continue;
};

/// Below CheckCounter: acts on scopes too, through an override of its own.
class ScopeAndCheckCounter : public CheckCounter {
public:
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &) override {
    return VisitResult::Continue;
  }
};

/// A decorator that acts on functions and passes everything else on.
class FunctionFilter : public ComposedVisitor {
public:
  explicit FunctionFilter(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::Dummy, std::move(Inner)) {}
  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override {
    return inner->enterFunction(F);
  }
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "FunctionFilter";
  }
};

TEST(EventKinds, OverriddenHandlersNameTheKinds) {
  EXPECT_EQ((eventsOverridden<CheckCounter, ModuleVisitor>()),
            kinds({Kind::Check}));
  EXPECT_EQ((eventsOverridden<ScopeAndCheckCounter, ModuleVisitor>()),
            kinds({Kind::Check, Kind::Scope}));
  EXPECT_EQ((eventsOverridden<ScopeAndCheckCounter, CheckCounter>()),
            kinds({Kind::Scope}));
  EXPECT_EQ((eventsOverridden<FunctionFilter, ComposedVisitor>()),
            kinds({Kind::Function}));
  // Every kind of event has a handler that the detection looks at.
  EventKindSet All = eventsOverridden<RecordingVisitor, ModuleVisitor>();
  for (int K = 1; K <= static_cast<int>(Kind::FileParse); ++K)
    EXPECT_TRUE(All.contains(static_cast<Kind>(K))) << K;
  EXPECT_FALSE(All.contains(Kind::None));
}

TEST(EventKinds, VisitorsKnowTheirKindsOnlyWhenMadeForIt) {
  EXPECT_EQ(makeVisitor<CheckCounter>()->handledEvents(),
            kinds({Kind::Check}));
  // Made otherwise, a visitor may act on anything.
  EXPECT_EQ(std::make_shared<CheckCounter>()->handledEvents(),
            EventKindSet::all());
  auto Leaf = makeVisitor<CheckCounter>();
  auto Filter = makeVisitor<FunctionFilter>(Leaf);
  EXPECT_EQ(Filter->handledEvents(), kinds({Kind::Function, Kind::Check}));
  EXPECT_EQ(Filter->passesOnTo(Kind::Check), Leaf.get());
  EXPECT_EQ(Filter->passesOnTo(Kind::Function), nullptr);
  EXPECT_EQ(std::make_shared<FunctionFilter>(Leaf)->passesOnTo(Kind::Check),
            nullptr);
  EXPECT_EQ(std::make_shared<FunctionFilter>(Leaf)->handledEvents(),
            EventKindSet::all());
}

TEST(EventKinds, GroupsActOnTheirChildrensKinds) {
  auto Checks = makeVisitor<CheckCounter>();
  auto Scopes = makeVisitor<ScopeAndCheckCounter>();
  EXPECT_EQ(MultipleVisitor({Checks, Scopes}, StopMode::WhenAny).handledEvents(),
            kinds({Kind::Check, Kind::Scope}));
  // A group that goes on until all its children stop may skip an element's
  // children whatever its kind.
  EXPECT_EQ(MultipleVisitor({Checks, Scopes}, StopMode::WhenAll).handledEvents(),
            EventKindSet::all());
}

TEST(EventKinds, GroupsCallOnlyTheChildrenThatActOnTheKind) {
  auto Checks = makeVisitor<CheckCounter>();
  auto Recorder = std::make_shared<RecordingVisitor>();
  Recorder->script["enterFunction"] = VisitResult::SkipChildren;
  MultipleVisitor Group({Checks, Recorder}, StopMode::WhenAny);
  EngineHandle<ZQOpaqueFunction> Function;
  ZQOpaqueCheck *Check = nullptr;
  // The counter is not called for the function but is inside it.
  EXPECT_EQ(Group.enterFunction(Function), VisitResult::Continue);
  EXPECT_EQ(Group.getDepth(), 1u);
  EXPECT_EQ(Group.visitCheck(Check), VisitResult::Continue);
  EXPECT_EQ(Group.exitFunction(Function), VisitResult::Continue);
  EXPECT_EQ(Group.getDepth(), 0u);
  EXPECT_EQ(Checks->checks, 1);
  EXPECT_EQ(Recorder->calls, (Calls{"enterFunction"}));
  // A child that stops on its kind still stops the group.
  Checks->answer = VisitResult::Stop;
  EXPECT_EQ(Group.visitCheck(Check), VisitResult::Stop);
  EXPECT_EQ(Group.getChildren()[0], nullptr);
}

TEST(EventKinds, RoutesGoPastDecoratorsThatOnlyPassEventsOn) {
  auto Checks = makeVisitor<CheckCounter>();
  auto Scopes = makeVisitor<ScopeAndCheckCounter>();
  auto Group = makeMultipleVisitor({Checks, Scopes});
  auto Filter = makeVisitor<FunctionFilter>(Group);
  EventRoutes Routes(*Filter);
  EXPECT_EQ(Routes.kinds(), kinds({Kind::Function, Kind::Check, Kind::Scope}));
  EXPECT_EQ(Routes.target(Kind::Function), Filter.get());
  EXPECT_EQ(Routes.target(Kind::Check), Group.get());
  EXPECT_EQ(Routes.target(Kind::UsedVariable), nullptr);
  // The callback delivers to the route and answers Continue to kinds
  // without one.
  ZQOpaqueCheck *Check = nullptr;
  EXPECT_EQ(lzq::dispatchRoutedEvent(static_cast<int>(Kind::Check), Check,
                                     &Routes, 0),
            0);
  EXPECT_EQ(lzq::dispatchRoutedEvent(static_cast<int>(Kind::UsedVariable),
                                     nullptr, &Routes, 0),
            0);
  EXPECT_EQ(Checks->checks, 1);
  EXPECT_EQ(Scopes->checks, 1);
  EXPECT_FALSE(Filter->busy);
  // A decorator made without its kinds takes every event itself.
  auto Plain = std::make_shared<FunctionFilter>(Group);
  EventRoutes PlainRoutes(*Plain);
  EXPECT_TRUE(PlainRoutes.kinds().contains(Kind::UsedVariable));
  EXPECT_EQ(PlainRoutes.target(Kind::UsedVariable), Plain.get());
}

} // namespace
