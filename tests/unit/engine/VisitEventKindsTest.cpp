// A visit that sends only some kinds of event: the others are left out as if
// answered Continue, and the events sent are those of a full visit.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Visits one small Fortran project under different masks of event kinds and checks each trace
// against a full visit. The fixture writes the source and holds the library handles; visit()
// passes the mask and a Trace to the library, whose callback records a kind and phase for each
// event and may answer an Enter from the Answers map. only() cuts a full trace down to the same
// mask, so the expected events come from the library itself and not from a fixed list.
struct Trace {
  std::vector<std::pair<int, int>> Events; // kind, phase
  std::map<int, int> Answers;              // kind -> answer to its Enter
  static int event(int Kind, void *, void *UserData, int Phase) {
    auto &T = *static_cast<Trace *>(UserData);
    T.Events.emplace_back(Kind, Phase);
    auto It = T.Answers.find(Kind);
    return It != T.Answers.end() && Phase == ZQPhase_Enter ? It->second
                                                           : ZQVisit_Continue;
  }
  static int messages(unsigned, ZQOpaqueMessageList *L, void *) {
    // The list is disposed of here, as nothing else in the test frees it.
    libzq_MessageList_dispose(L);
    return ZQVisit_Continue;
  }
};

// Widened before the shift: shifting a plain int by 31 or more would lose the bit, and a kind must
// stay below 64.
uint64_t bit(int Kind) { return uint64_t(1) << Kind; }

class VisitEventKinds : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array.
    char Template[] = "/tmp/zq-kinds-XXXXXX";
    const char *Dir = mkdtemp(Template);
    ASSERT_NE(Dir, nullptr);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the configuration is created.
    std::ofstream(std::string(Dir) + "/k.f90")
        << "subroutine k(a, b, n)\n  integer :: n, i, j\n  real :: a(n,n), b(n)\n"
           "  do i = 1, n\n    do j = 1, n\n      a(j,i) = a(j,i) + b(j)\n    end do\n"
           "  end do\nend\nsubroutine z(c)\n  real :: c(10)\n  integer :: i\n"
           "  do i = 1, 10\n    c(i) = 0\n  end do\nend\n";
    const char *Words[] = {"gfortran", "-c", "k.f90"};
    Config = libzq_ModuleConfig_create(Words, 3, Dir, 0, nullptr);
    Project = libzq_Project_create();
    libzq_Project_setJobs(Project, 1);
    Checks = libzq_CheckIDList_create(nullptr, 0);
    CVC = libzq_ChecksVisitConfig_create();
  }
  void TearDown() override {
    libzq_ChecksVisitConfig_dispose(CVC);
    libzq_CheckIDList_dispose(Checks);
    libzq_Project_dispose(Project);
    libzq_ModuleConfig_dispose(Config);
  }

  Trace visit(uint64_t Kinds, std::map<int, int> Answers = {}) {
    Trace T;
    T.Answers = std::move(Answers);
    ZQOpaqueModuleConfig *List[] = {Config, nullptr};
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
    // must return the trace.
    EXPECT_EQ(libzq_Project_visitEvents(Project, List, List, 1, Checks, CVC, 0, Kinds,
                                        Trace::event, Trace::messages, &T),
              1);
    return T;
  }

  static std::vector<std::pair<int, int>> only(const Trace &T, uint64_t Kinds) {
    std::vector<std::pair<int, int>> Out;
    for (const auto &E : T.Events)
      if (Kinds & bit(E.first))
        Out.push_back(E);
    return Out;
  }

  ZQOpaqueModuleConfig *Config = nullptr;
  ZQOpaqueProject *Project = nullptr;
  ZQOpaqueCheckIDList *Checks = nullptr;
  ZQOpaqueChecksVisitConfig *CVC = nullptr;
};

TEST_F(VisitEventKinds, LeftOutKindsAreNotSentAndTheRestIsUnchanged) {
  const uint64_t All = ~uint64_t(0);
  Trace Full = visit(All);
  // Without a used variable in the full trace, the masks that drop that kind would pass while
  // proving nothing.
  ASSERT_GT(only(Full, bit(ZQEvent_UsedVariable)).size(), 0u);
  const uint64_t Kinds[] = {
      All & ~bit(ZQEvent_UsedVariable),
      All & ~(bit(ZQEvent_UsedVariable) | bit(ZQEvent_AnalyzedSection) |
              bit(ZQEvent_Analysis) | bit(ZQEvent_AnalysisConfig)),
      // Children of elements left out are still sent.
      bit(ZQEvent_UsedVariable) | bit(ZQEvent_Function),
      0,
  };
  for (uint64_t K : Kinds) {
    SCOPED_TRACE(K);
    EXPECT_EQ(visit(K).Events, only(Full, K));
  }
}

TEST_F(VisitEventKinds, AnswersOfTheKindsSentStillCount) {
  // Functions skipped: none of their loops' variables is sent.
  std::map<int, int> SkipFunctions = {{ZQEvent_Function, ZQVisit_SkipChildren}};
  const uint64_t Kinds = bit(ZQEvent_Function) | bit(ZQEvent_UsedVariable);
  Trace Skipped = visit(Kinds, SkipFunctions);
  // The full visit gets the same answers, because skipping children shortens its trace too.
  EXPECT_EQ(Skipped.Events, only(visit(~uint64_t(0), SkipFunctions), Kinds));
  EXPECT_EQ(only(Skipped, bit(ZQEvent_UsedVariable)).size(), 0u);
  EXPECT_EQ(only(Skipped, bit(ZQEvent_Function)).size(), 2u);
}

} // namespace
