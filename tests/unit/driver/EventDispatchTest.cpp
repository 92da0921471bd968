/*
 * Feeds numbered events to lzq::dispatchEngineEvent and checks which handler of a RecordingVisitor
 * runs and which answer comes back. The kind chooses the handler, and for paired events the phase
 * chooses between enter (0) and exit (1). The visitor logs handler names in calls and takes
 * prepared answers from script.
 */
#include "RecordingVisitor.h"

#include "model/Message.h"
#include "model/Project.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

// Stand-ins for handles the library owns: the dispatcher must never dispose
// them (disposing one of these would crash the test).
void *fakeHandle() { return reinterpret_cast<void *>(0x1000); }

struct DispatchCase {
  int kind;
  int phase;
  const char *handler; // null: Stop without a handler call
};

// Paired kinds reject other phases: kind 1 with phase 2 gives Stop. Kinds with a single handler
// need not look at the phase: kind 6 is reached with phase 9, and kind 18 exits with phases 0, 1
// and 3.
TEST(EventDispatch, EachKindAndPhaseReachesItsHandler) {
  const DispatchCase Cases[] = {
      {1, 0, "enterScope"},
      {1, 1, "exitScope"},
      {1, 2, nullptr},
      {2, 0, "enterFunction"},
      {2, 1, "exitFunction"},
      {3, 0, "enterAnalysisConfig"},
      {3, 1, "exitAnalysisConfig"},
      {4, 0, "enterAnalysis"},
      {4, 1, "exitAnalysis"},
      {5, 0, "enterAnalyzedSection"},
      {5, 1, "exitAnalyzedSection"},
      {5, 7, nullptr},
      {6, 9, "visitUsedVariable"},
      {7, 1, "visitCheck"},
      {8, 0, "visitDirective"},
      {9, 0, "enterInvocation"},
      {9, 1, "exitInvocation"},
      {9, 2, nullptr},
      {11, 5, "beginFileAnalysis"},
      {12, 0, "enterModuleConfig"},
      {12, 1, "exitModuleConfig"},
      {14, 0, "visitModuleReport"},
      {15, 0, "enterModule"},
      {15, 1, "exitModule"},
      {16, 1, "visitModuleResult"},
      {17, 0, "enterDependency"},
      {18, 0, "exitDependency"},
      {18, 1, "exitDependency"},
      {18, 3, "exitDependency"},
      {19, 0, "visitDependencyResult"},
      {22, 0, "endPrescanTarget"},
      {23, 0, "beginPrescanTarget"},
      {0, 0, nullptr},
      {25, 0, nullptr},
      {-1, 0, nullptr},
  };
  for (const DispatchCase &Case : Cases) {
    // A fresh visitor for each row keeps calls down to the one handler of that row.
    RecordingVisitor Visitor;
    int Result =
        lzq::dispatchEngineEvent(Case.kind, fakeHandle(), &Visitor, Case.phase);
    SCOPED_TRACE(testing::Message()
                 << "kind " << Case.kind << " phase " << Case.phase);
    if (Case.handler) {
      EXPECT_EQ(Result, ZQVisit_Continue);
      EXPECT_EQ(Visitor.calls, std::vector<std::string>{Case.handler});
    } else {
      EXPECT_EQ(Result, ZQVisit_Stop);
      EXPECT_TRUE(Visitor.calls.empty());
    }
    // The busy flag has to be down again after each dispatch, also when no handler ran.
    EXPECT_FALSE(Visitor.busy);
  }
}

TEST(EventDispatch, TextEventsAndAnswersPassThrough) {
  RecordingVisitor Visitor;
  // The prepared answer must come back unchanged as SkipChildren, even when the text is null, as
  // in the second call.
  Visitor.script["visitInputFile"] = VisitResult::SkipChildren;
  EXPECT_EQ(
      lzq::dispatchEngineEvent(10, const_cast<char *>("a.c"), &Visitor, 0),
      ZQVisit_SkipChildren);
  EXPECT_EQ(lzq::dispatchEngineEvent(10, nullptr, &Visitor, 0),
            ZQVisit_SkipChildren);
  EXPECT_EQ(lzq::dispatchEngineEvent(20, nullptr, &Visitor, 0),
            ZQVisit_Continue);
  EXPECT_EQ(lzq::dispatchEngineEvent(13, nullptr, &Visitor, 0),
            ZQVisit_Continue);
  EXPECT_EQ(Visitor.calls, (std::vector<std::string>{
                               "visitInputFile", "visitInputFile",
                               "visitSaveFailure", "visitSkippedInvocation"}));
}

TEST(EventDispatch, PrescanReadsTheInfoAndOwnsOnlyItsMessageList) {
  // Info lives on the stack, so the dispatcher may dispose its message list but never the struct.
  // Both phases get the same Info, and the message count is still 1 afterwards.
  ZQOpaquePrescanInfo Info;
  Info.TargetsAndDeps = 3;
  Info.Messages.push_back(
      zq::makeMessage(zq::SeverityWarning, 0, "w", zq::makeInvalidPosition()));
  RecordingVisitor Visitor;
  EXPECT_EQ(lzq::dispatchEngineEvent(21, &Info, &Visitor, 0), ZQVisit_Continue);
  EXPECT_EQ(lzq::dispatchEngineEvent(21, &Info, &Visitor, 1), ZQVisit_Continue);
  EXPECT_EQ(Visitor.calls,
            (std::vector<std::string>{"enterPrescan", "exitPrescan"}));
  EXPECT_EQ(Visitor.prescanMessages, 1);
  lzq::PrescanParseResult Parsed{2, 1};
  EXPECT_EQ(lzq::dispatchEngineEvent(24, &Parsed, &Visitor, 1),
            ZQVisit_Continue);
  EXPECT_EQ(Visitor.calls.back(), "exitFileParse");
}

TEST(EventDispatch, MessageListsAreDisposedByTheCallback) {
  RecordingVisitor Visitor;
  Visitor.script["visitMessages"] = VisitResult::Stop;
  // The callback takes over this list, even when the visitor answers Stop, so the test must
  // neither free nor read it afterwards.
  ZQOpaqueMessageList *List = zq::newMessageList({});
  EXPECT_EQ(lzq::forwardEngineMessages(9, List, &Visitor), ZQVisit_Stop);
  EXPECT_EQ(Visitor.calls, std::vector<std::string>{"visitMessages"});
  EXPECT_FALSE(Visitor.busy);
}

TEST(EventDispatch, AVisitorThatOverridesNothingContinues) {
  DummyVisitor Visitor;
  for (int Kind = 1; Kind <= 20; ++Kind) {
    // Kind 10 carries a C string, and the fake address 0x1000 does not hold one. Kind 20 is left
    // out as well; it is tested above with a null pointer.
    if (Kind != 10 && Kind != 20) {
      EXPECT_EQ(lzq::dispatchEngineEvent(Kind, fakeHandle(), &Visitor, 0),
                ZQVisit_Continue);
    }
  }
}

} // namespace
