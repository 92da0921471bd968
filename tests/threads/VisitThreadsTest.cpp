// The visit of a project through the C interface, with one thread and with
// several: the same events in the same order, with and without a database,
// and the callbacks always on the calling thread. Built also under
// ThreadSanitizer (TALVO_TSAN), where every race in the workers fails it.
#include "zq/zq.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *const CKernel = R"(#include <math.h>
void scale_%N%(int n, double *restrict a, const double *restrict b, double s) {
  for (int i = 0; i < n; ++i)
    a[i] = s * b[i];
}
double sum_%N%(int n, const double *a) {
  double t = 0;
  for (int i = 0; i < n; ++i)
    t += a[i] * a[i];
  return t;
}
float slow_%N%(float x) { return pow(x, 2); }
)";

const char *const FortranModule = R"(module chain_%N%
%USE%  implicit none
contains
  subroutine step_%N%(n, u, v)
    integer, intent(in) :: n
    real, intent(inout) :: u(n)
    real, intent(in) :: v(n)
    integer :: i
    do i = 1, n
      u(i) = u(i) + v(i)
    end do
  end subroutine step_%N%
end module chain_%N%
)";

const char *const FortranUser = R"(subroutine user_%N%(n, u, v)
  use chain_%M%
  integer :: n
  real :: u(n), v(n)
  integer :: i
  call step_%M%(n, u, v)
  do i = 2, n
    u(i) = u(i - 1) * v(i)
  end do
end subroutine user_%N%
)";

// External procedures, outside any module, that the callers' loops call:
// what a call does to its arguments is read from the defining source.
const char *const FortranExternal = R"(subroutine ext_%N%(n, u, v)
  integer, intent(in) :: n
  real, intent(inout) :: u(n)
  real, intent(in) :: v(n)
  integer :: i
  do i = 1, n
    u(i) = u(i) * v(i)
  end do
end subroutine ext_%N%
pure real function twice_%N%(x)
  real, intent(in) :: x
  twice_%N% = 2 * x
end function twice_%N%
)";

const char *const FortranCaller = R"(subroutine caller_%N%(n, u, v)
  integer :: n
  real :: u(n), v(n)
  real, external :: twice_%M%
  integer :: i
  do i = 1, n
    v(i) = twice_%M%(u(i))
  end do
  call ext_%M%(n, u, v)
end subroutine caller_%N%
)";

std::string substitute(std::string Text, const std::string &Key, const std::string &Value) {
  for (size_t At; (At = Text.find(Key)) != std::string::npos;)
    Text.replace(At, Key.size(), Value);
  return Text;
}

// What the tool answers besides Continue.
struct Answers {
  // Declared temporary in every loop that uses it.
  const char *Temporary = nullptr;
  // Functions whose name begins so are skipped.
  std::string SkipPrefix;
};

struct Recorder {
  std::thread::id Caller = std::this_thread::get_id();
  bool OtherThread = false;
  Answers Answer;
  std::vector<std::string> Events;
  // Modules entered, and those among them without a preparation time.
  unsigned Modules = 0, UntimedModules = 0;
};

std::string text(ZQOpaqueString *S) {
  std::string Out = S ? libzq_String_getData(S) : "";
  if (S)
    libzq_String_dispose(S);
  return Out;
}

int onEvent(int Kind, void *Data, void *User, int Phase) {
  auto &R = *static_cast<Recorder *>(User);
  R.OtherThread = R.OtherThread || std::this_thread::get_id() != R.Caller;
  std::string Line = std::to_string(Kind) + (Phase == ZQPhase_Exit ? " exit" : "");
  if (Kind == ZQEvent_Check && Data)
    Line += " " + std::string(libzq_CheckID_getTextID(
                      libzq_Check_getID(static_cast<ZQOpaqueCheck *>(Data))));
  int Answer = ZQVisit_Continue;
  if (Kind == ZQEvent_Function && Phase == ZQPhase_Enter && Data) {
    ZQOpaqueIdentifer *Name = libzq_Function_getName(static_cast<ZQOpaqueFunction *>(Data));
    std::string Function = text(libzq_Identifier_getName(Name));
    libzq_Identifier_dispose(Name);
    Line += " " + Function;
    if (!R.Answer.SkipPrefix.empty() && Function.rfind(R.Answer.SkipPrefix, 0) == 0)
      Answer = ZQVisit_SkipChildren;
  }
  if (Kind == ZQEvent_AnalysisConfig && Phase == ZQPhase_Enter && R.Answer.Temporary)
    libzq_AnalysisConfig_addTemporaryVar(static_cast<ZQOpaqueAnalysisConfig *>(Data),
                                         R.Answer.Temporary);
  if (Kind == ZQEvent_UsedVariable && Data) {
    auto *UV = static_cast<ZQOpaqueUsedVariable *>(Data);
    Line += " pattern " + std::to_string(libzq_UsedVariable_getParallelPatternKind(UV)) +
            (libzq_UsedVariable_isTemporary(UV) ? " temporary" : "");
  }
  if (Kind == ZQEvent_InputFile && Data)
    Line += " " + fs::path(static_cast<const char *>(Data)).filename().string();
  if (Kind == ZQEvent_Module && Phase == ZQPhase_Enter && Data) {
    auto *Module = static_cast<ZQOpaqueModule *>(Data);
    Line += " cache " + std::to_string(libzq_Module_getCacheStatus(Module));
    ++R.Modules;
    if (libzq_Module_getPreparationTime(Module) == 0)
      ++R.UntimedModules;
  }
  if (Kind == ZQEvent_ModuleResult && Data) {
    auto *Report = static_cast<ZQOpaqueModuleReport *>(Data);
    int Error = libzq_ModuleReport_getErrorKind(Report);
    // A result in place of the module: a failed compilation.
    if (Error == ZQ_MODULE_ERROR_COMPILATION) {
      ++R.Modules;
      if (libzq_ModuleReport_getPreparationTime(Report) == 0)
        ++R.UntimedModules;
    }
  }
  R.Events.push_back(Line);
  return Answer;
}

int onMessages(unsigned Kind, ZQOpaqueMessageList *List, void *User) {
  auto &R = *static_cast<Recorder *>(User);
  R.Events.push_back("messages " + std::to_string(Kind) + " " +
                     std::to_string(libzq_MessageList_size(List)));
  libzq_MessageList_dispose(List);
  return ZQVisit_Continue;
}

class VisitThreads : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("talvo-visit-threads-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    for (int N = 0; N < 12; ++N)
      add("kernel_" + std::to_string(N) + ".c", substitute(CKernel, "%N%", std::to_string(N)),
          {"gcc", "-O2", "-c"});
    add("broken.c", "int broken(int n {\n", {"gcc", "-c"});
    // A chain of modules listed backwards, and users that fan out from it.
    for (int N = 5; N >= 0; --N)
      add("chain_" + std::to_string(N) + ".f90",
          substitute(substitute(FortranModule, "%USE%", N ? "  use chain_" + std::to_string(N - 1) + "\n" : ""),
               "%N%", std::to_string(N)),
          {"gfortran", "-c"});
    for (int N = 0; N < 8; ++N)
      add("user_" + std::to_string(N) + ".f90",
          substitute(substitute(FortranUser, "%M%", std::to_string(N % 6)), "%N%", std::to_string(N)),
          {"gfortran", "-c"});
    std::vector<ZQCheckID> Ids;
    for (unsigned Id = 1; Id < 100; ++Id)
      Ids.push_back(static_cast<ZQCheckID>(Id));
    Checks = libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
  }

  void TearDown() override {
    libzq_CheckIDList_dispose(Checks);
    for (ZQOpaqueModuleConfig *C : Configs)
      if (C)
        libzq_ModuleConfig_dispose(C);
    fs::remove_all(Dir);
  }

  void add(const std::string &Name, const std::string &Text, std::vector<std::string> Words) {
    std::ofstream(Dir / Name) << Text;
    Words.push_back(Name);
    std::vector<const char *> Argv;
    for (const std::string &W : Words)
      Argv.push_back(W.c_str());
    Configs.insert(Configs.end() - 1,
                   libzq_ModuleConfig_create(Argv.data(), static_cast<unsigned>(Argv.size()),
                                             Dir.c_str(), 0, nullptr));
  }

  // The events of a full visit with the given number of threads.
  std::vector<std::string> visit(unsigned Jobs, const std::string &Db = "",
                                 Answers Answer = {}) {
    ZQOpaqueProject *P = libzq_Project_create();
    libzq_Project_setJobs(P, Jobs);
    if (!Db.empty())
      EXPECT_EQ(libzq_Project_openOrCreateDb(P, (Dir / Db).c_str(), 0, nullptr, 1), 0);
    ZQOpaqueChecksVisitConfig *Cvc = libzq_ChecksVisitConfig_create();
    Recorder R;
    R.Answer = Answer;
    int Ok = libzq_Project_visit(P, Configs.data(), Configs.data(), 1, Checks, Cvc, 1, onEvent,
                                 onMessages, &R);
    EXPECT_NE(Ok, 0);
    EXPECT_FALSE(R.OtherThread);
    {
      // Two visits may run side by side (SameEventsWithADatabase).
      std::lock_guard<std::mutex> Guard(CountsLock);
      Modules = R.Modules;
      UntimedModules = R.UntimedModules;
    }
    libzq_ChecksVisitConfig_dispose(Cvc);
    libzq_Project_dispose(P);
    return R.Events;
  }

  fs::path Dir;
  std::mutex CountsLock;
  unsigned Modules = 0, UntimedModules = 0;
  std::vector<ZQOpaqueModuleConfig *> Configs{nullptr};
  ZQOpaqueCheckIDList *Checks = nullptr;
};

TEST_F(VisitThreads, SameEventsWithEveryNumberOfThreads) {
  std::vector<std::string> One = visit(1);
  ASSERT_GT(One.size(), 100u);
  for (unsigned Jobs : {2u, 4u, 8u})
    EXPECT_EQ(visit(Jobs), One) << Jobs << " threads";
}

// Each module, and each failed compilation in place of one, tells how long
// preparing its inputs took, whichever thread prepared them: the tool's
// per-file times are made of it.
TEST_F(VisitThreads, EveryModuleHasItsPreparationTime) {
  for (unsigned Jobs : {1u, 4u}) {
    visit(Jobs);
    EXPECT_GT(Modules, 0u) << Jobs;
    EXPECT_EQ(UntimedModules, 0u) << Jobs;
  }
}

TEST_F(VisitThreads, SameEventsWithADatabase) {
  std::vector<std::string> First = visit(1, "one.db");
  std::vector<std::string> Cached = visit(1, "one.db");
  EXPECT_NE(First, Cached); // the cache status of the modules
  EXPECT_EQ(visit(4, "four.db"), First);
  EXPECT_EQ(visit(4, "four.db"), Cached);
  // Two projects visit the same database at the same time.
  std::vector<std::string> Other;
  std::thread T([&] { Other = visit(4, "four.db"); });
  std::vector<std::string> Mine = visit(4, "four.db");
  T.join();
  EXPECT_EQ(Mine, Cached);
  EXPECT_EQ(Other, Cached);
}

// A cached visit refers to the results it replays instead of storing them
// again; they stay when the execution that stored them is pruned.
TEST_F(VisitThreads, CachedVisitsReferToTheStoredResults) {
  std::vector<std::string> First = visit(4, "refer.db");
  auto Rows = [&](const char *Sql) {
    sqlite3 *Db = nullptr;
    EXPECT_EQ(sqlite3_open((Dir / "refer.db").c_str(), &Db), SQLITE_OK);
    sqlite3_stmt *S = nullptr;
    long long N = -1;
    if (sqlite3_prepare_v2(Db, Sql, -1, &S, nullptr) == SQLITE_OK &&
        sqlite3_step(S) == SQLITE_ROW)
      N = sqlite3_column_int64(S, 0);
    sqlite3_finalize(S);
    sqlite3_close(Db);
    return N;
  };
  long long Results = Rows("SELECT count(*) FROM results");
  long long Payloads = Rows("SELECT count(*) FROM payloads");
  ASSERT_GT(Results, 0);
  std::vector<std::string> Cached = visit(4, "refer.db");
  EXPECT_NE(First, Cached);
  EXPECT_EQ(visit(1, "refer.db"), Cached);
  EXPECT_EQ(Rows("SELECT count(*) FROM results"), Results);
  EXPECT_EQ(Rows("SELECT count(*) FROM payloads"), Payloads);

  ZQOpaqueProject *P = libzq_Project_create();
  ASSERT_EQ(libzq_Project_openOrCreateDb(P, (Dir / "refer.db").c_str(), 0, nullptr, 0), 0);
  EXPECT_NE(libzq_Project_pruneDB(P, 1), 0);
  libzq_Project_dispose(P);
  EXPECT_EQ(Rows("SELECT count(*) FROM results"), Results);
  EXPECT_EQ(visit(4, "refer.db"), Cached);
  EXPECT_EQ(visit(1, "refer.db"), Cached);
}

// A replayed unit sends the findings stored with it, as the first visit
// found them; findings stored without checks do not answer a visit with
// checks (they are found again and stored with them), and findings with
// checks answer one without.
TEST_F(VisitThreads, StoredFindingsAnswerTheirQuestionOnly) {
  ZQOpaqueCheckIDList *All = Checks;
  ZQOpaqueCheckIDList *None = libzq_CheckIDList_create(nullptr, 0);
  auto Sequence = [&](const std::string &Db) {
    std::vector<std::string> First = visit(1, Db);
    return std::make_pair(First, visit(1, Db));
  };
  auto [FirstWith, CachedWith] = Sequence("with.db");
  Checks = None;
  auto [FirstWithout, CachedWithout] = Sequence("without.db");
  EXPECT_NE(CachedWith, CachedWithout);

  EXPECT_EQ(visit(4, "mixed.db"), FirstWithout);
  Checks = All;
  EXPECT_EQ(visit(4, "mixed.db"), CachedWith);
  EXPECT_EQ(visit(1, "mixed.db"), CachedWith);
  Checks = None;
  EXPECT_EQ(visit(4, "mixed.db"), CachedWithout);
  EXPECT_EQ(visit(1, "mixed.db"), CachedWithout);
  Checks = All;
  EXPECT_EQ(visit(1, "mixed.db"), CachedWith);
  libzq_CheckIDList_dispose(None);
}

// Findings that cannot be read back (cut short here) are found again from
// the replayed model and stored anew: the events are those of any cached
// visit, and the next visit replays the new findings.
TEST_F(VisitThreads, DamagedFindingsAreFoundAgain) {
  std::vector<std::string> First = visit(1, "damaged.db");
  std::vector<std::string> Cached = visit(1, "damaged.db");
  sqlite3 *Db = nullptr;
  ASSERT_EQ(sqlite3_open((Dir / "damaged.db").c_str(), &Db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Db,
                         "UPDATE payloads SET data = substr(data, 1, length(data) / 2) "
                         "WHERE id IN (SELECT payload_id FROM results WHERE kind = 'findings')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_GT(sqlite3_changes(Db), 0);
  sqlite3_close(Db);
  EXPECT_EQ(visit(4, "damaged.db"), Cached);
  EXPECT_EQ(visit(1, "damaged.db"), Cached);
  EXPECT_NE(First, Cached);
}

// The workers analyse every loop ahead, as if no temporaries were declared;
// a loop the tool gives temporaries is analysed again, and a function it
// skips sends nothing of what was found in it.
TEST_F(VisitThreads, SameEventsWhenTheToolChangesTheQuestions) {
  Answers Temporaries;
  Temporaries.Temporary = "t";
  std::vector<std::string> One = visit(1, "", Temporaries);
  EXPECT_NE(One, visit(1));
  EXPECT_NE(std::find_if(One.begin(), One.end(),
                         [](const std::string &L) {
                           return L.find(" temporary") != std::string::npos;
                         }),
            One.end());
  EXPECT_EQ(visit(4, "", Temporaries), One);

  Answers Skip;
  Skip.SkipPrefix = "sum_";
  std::vector<std::string> Skipped = visit(1, "", Skip);
  EXPECT_LT(Skipped.size(), visit(1).size());
  EXPECT_EQ(visit(4, "", Skip), Skipped);
}

// Without a list of checks the workers only analyse the loops.
TEST_F(VisitThreads, SameEventsWithoutChecks) {
  libzq_CheckIDList_dispose(Checks);
  Checks = libzq_CheckIDList_create(nullptr, 0);
  std::vector<std::string> One = visit(1);
  EXPECT_EQ(std::count_if(One.begin(), One.end(),
                          [](const std::string &L) {
                            return L.rfind(std::to_string(ZQEvent_Check) + " ", 0) == 0;
                          }),
            0);
  EXPECT_EQ(visit(4), One);
}

} // namespace

// Workers read the sources of the modules their inputs use once for all of
// them, waiting for one another; modules that use each other, read by two
// workers at once, leave none of them waiting for ever.
TEST_F(VisitThreads, ModulesThatUseEachOtherLeaveNoWorkerWaiting) {
  for (int N = 0; N < 2; ++N)
    for (int Copy = 0; Copy < 3; ++Copy)
      add("ring_" + std::to_string(N) + "_" + std::to_string(Copy) + ".f90",
          substitute(substitute(substitute(FortranModule, "%USE%", "  use chain_%O%\n"), "%O%",
                                std::to_string(N + 10)),
                     "%N%", std::to_string(11 - N)),
          {"gfortran", "-c"});
  std::vector<std::string> One = visit(1);
  for (unsigned Jobs : {2u, 4u})
    EXPECT_EQ(visit(Jobs), One) << Jobs << " threads";
}

// Callers of external procedures that other sources define, more of them
// than workers: each defining source is read once for all the workers,
// which may all ask for it at once.
TEST_F(VisitThreads, ExternalProceduresAreReadOnceForAllWorkers) {
  for (int N = 0; N < 3; ++N)
    add("ext_" + std::to_string(N) + ".f90", substitute(FortranExternal, "%N%", std::to_string(N)),
        {"gfortran", "-c"});
  for (int N = 0; N < 12; ++N)
    add("caller_" + std::to_string(N) + ".f90",
        substitute(substitute(FortranCaller, "%M%", std::to_string(N % 3)), "%N%",
                   std::to_string(N)),
        {"gfortran", "-c"});
  std::vector<std::string> One = visit(1);
  for (unsigned Jobs : {2u, 4u, 8u})
    EXPECT_EQ(visit(Jobs), One) << Jobs << " threads";
}
