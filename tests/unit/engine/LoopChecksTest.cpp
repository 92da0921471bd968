// The loop checks through the library: the parallel-correctness defects of
// annotated loops and the parallelisation opportunities, each visited from a
// small source, with a table of sources where a check must fire and near
// variants where it must stay silent, in C and Fortran.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// "ZQD002 5" (identifier and line), then " fix:K,K" with the AutoFix kinds
// the check offers in its file.
struct LoopCheckLines {
  // Canonical path of the source under test. It has to be set before the visit starts, because
  // check() hands it to the library from inside the callback to ask which fixes exist in this very
  // file.
  std::string Path;
  // One entry per reported check, in the order the events arrive. The tests compare the whole
  // vector, so a changed order, a repeated report or an extra one fails a case just as a missing
  // one does.
  std::vector<std::string> Lines;

  // Static, so that it can serve as a plain callback. The collector travels through the visit as
  // the User pointer, which has to be the address of a LoopCheckLines.
  static int event(int Kind, void *Data, void *User, int) {
    // Data is cast to a check only after the kind is known to be ZQEvent_Check. Events of other
    // kinds pass by without being touched.
    if (Kind == ZQEvent_Check)
      static_cast<LoopCheckLines *>(User)->check(static_cast<ZQOpaqueCheck *>(Data));
    // Returned for ignored events as well as for checks, so that the visit goes on and a source
    // with several findings yields all its lines.
    return ZQVisit_Continue;
  }
  // Takes the messages of the visit and drops them, so that they never mix with the check lines
  // that the tests compare. The list is disposed of here, since the callback is the one that holds
  // it.
  static int messages(unsigned, ZQOpaqueMessageList *L, void *) {
    libzq_MessageList_dispose(L);
    return ZQVisit_Continue;
  }

  // Turns one check into a line such as "ZQR050 2 fix:1,3,4": text identifier, line of the first
  // position, then the fix kinds when there are some. Everything is copied into a std::string
  // before the callback returns, so nothing in Lines refers to the check afterwards.
  void check(ZQOpaqueCheck *C) {
    std::string Line = libzq_CheckID_getTextID(libzq_Check_getID(C));
    ZQOpaquePositionList *Ps = libzq_Check_getPositions(C);
    // Only the first position is read. A check that has several positions is therefore known to
    // the tests by the line of its first one.
    ZQOpaquePosition *P = libzq_PositionList_get(Ps, 0);
    Line += " " + std::to_string(libzq_Position_getLine(P));
    // The position and the list it was taken from are two objects with a dispose call each. The
    // position goes first, right after its line number has been copied out.
    libzq_Position_dispose(P);
    libzq_PositionList_dispose(Ps);
    std::string Kinds;
    // Asks for each kind from 1 to 11 in turn, so the kinds come out in rising order with a comma
    // before each one but the first: kinds 5 and 7 give "5,7". A kind above 11 would not appear in
    // any line until this bound is raised.
    for (int K = 1; K <= 11; ++K)
      if (libzq_Check_isAutoFixable(C, Path.c_str(), K))
        Kinds += (Kinds.empty() ? "" : ",") + std::to_string(K);
    // A check without a fix gets no suffix at all, rather than an empty one: the tables expect
    // "ZQR057 8" beside "ZQR052 8 fix:1,2,3,4".
    if (!Kinds.empty())
      Line += " fix:" + Kinds;
    Lines.push_back(Line);
  }
};

// Writes Source as a file in a new directory, describes its compilation as a command line, visits
// it with the checks in Ids and returns the lines collected. Passing Flags replaces the default
// instead of adding to it, so a caller that gives flags of its own loses -fopenmp. The OpenACC
// rows run with the same default and still expect findings on their acc directives.
std::vector<std::string> loopChecksOf(const std::string &Source, const std::string &Name,
                                      std::vector<ZQCheckID> Ids,
                                      const std::vector<std::string> &Flags = {"-fopenmp"}) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal. Dir then points into this array, which must live as long as
  // Dir is used. A new directory for each call keeps tests that run at the same time apart.
  char Template[] = "/tmp/zq-loopchecks-XXXXXX";
  const char *Dir = mkdtemp(Template);
  // Returns a line that no table expects. An empty result here would look like a check that stayed
  // silent and would let the silent cases pass without a visit.
  if (!Dir)
    return {"mkdtemp failed"};
  LoopCheckLines Out;
  // Symbolic links are resolved first, for instance where /tmp itself is a link, so that the path
  // used to ask for fixes is the real one.
  Out.Path = std::filesystem::canonical(Dir).string() + "/" + Name;
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file. A named stream would still be open, perhaps with unwritten text, when the
  // visit reads the source.
  std::ofstream(Out.Path) << Source;
  // The extension alone picks the compiler. Names ending in ".c" get gcc and the rest get
  // gfortran, which itself reads "a.f" as fixed form and "a.f90" as free form.
  bool C = Name.ends_with(".c");
  std::vector<const char *> Words = {C ? "gcc" : "gfortran"};
  // The loop variable has to stay a reference: the stored pointers then lead into the strings that
  // Flags owns, which outlive the call that reads Words. With a copy, each pointer would dangle
  // after its iteration. For a C case the finished words are "gcc -fopenmp -c a.c".
  for (const std::string &F : Flags)
    Words.push_back(F.c_str());
  Words.push_back("-c");
  Words.push_back(Name.c_str());
  // The source is given by its bare name in Words, so Dir goes along as the directory that the
  // name is relative to.
  ZQOpaqueModuleConfig *Config =
      libzq_ModuleConfig_create(Words.data(), static_cast<unsigned>(Words.size()), Dir, 0, nullptr);
  // A list of one configuration closed by a null pointer. The visit below receives it for both of
  // its list arguments.
  ZQOpaqueModuleConfig *List[] = {Config, nullptr};
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  // The address of Out is the User pointer that event() casts back. Path is already filled in at
  // this point, and Lines is read only after the call has returned.
  libzq_Project_visit(P, List, List, 1, Checks, CVC, 1, LoopCheckLines::event,
                      LoopCheckLines::messages, &Out);
  // Releases the objects created above, the project before the module configuration that its visit
  // used. The directory is removed last, when neither Dir nor Path is needed any more. The
  // collected lines own their text and survive all of this.
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  libzq_ModuleConfig_dispose(Config);
  std::filesystem::remove_all(Dir);
  return Out.Lines;
}

// One row of a table: a small source and the exact lines its visit must give. A source often holds
// a loop that must be reported next to near variants that must not, and the title says which is
// which.
struct Case {
  // Shown when the row fails. It starts with "fires:" or "silent:", and a mixed row goes on to
  // name the other half.
  const char *Name;
  // The file name to create. Its extension decides the compiler and, for Fortran, the source form.
  const char *File;
  // A borrowed pointer. Some tables take it with c_str() from a string built inside the row, and
  // that string lives only until the end of the full expression holding the runCases call. Such a
  // table has to stay written inside the call: moved into a variable first, its rows would point
  // to freed text.
  const char *Source;
  // Line numbers count from 1 within Source, with directives and preprocessor lines included. An
  // empty list means that nothing may be reported. In a mixed row the silent loops are tested by
  // their absence from the list.
  std::vector<std::string> Expected;
};

// Visits each row separately with the same checks. EXPECT_EQ lets the remaining rows run after a
// failure, so one run shows all the rows that differ. A row may contain code that other checks
// would report; only the ids given here matter to its expected list.
void runCases(const std::vector<Case> &Cases, std::vector<ZQCheckID> Ids) {
  for (const Case &K : Cases)
    EXPECT_EQ(loopChecksOf(K.Source, K.File, Ids), K.Expected) << K.Name;
}

// These are the numbers the library takes, not those in the reported text: GpuDeepCopy passes 76
// alone and expects ZQD006. The tests that use this list ask for all ten checks at once, so a
// silent row shows that none of the ten reacts, and a firing row that no second one joins in.
const std::vector<ZQCheckID> Defects = {72, 73, 74, 75, 76, 77, 78, 79, 80, 81};

// Conflicts between iterations that the directive does not resolve. In the sum, each thread reads
// and writes the one shared s, so updates get lost; a reduction clause or an atomic update cures
// that. In the histogram two iterations with equal k[i] hit the same element. In the prefix sum,
// iteration i reads the a[i-1] that iteration i-1 writes, whereas the stencil writes b and reads
// only c.
TEST(LoopChecks, UnprotectedReductionsAndRecurrences) {
  runCases(
      {
          {"fires: sum without a reduction clause", "a.c",
           "double sum(const double *x, int n) {\n  double s = 0;\n#pragma omp parallel for\n"
           "  for (int i = 0; i < n; i++)\n    s += x[i];\n  return s;\n}\n",
           {"ZQD002 5"}},
          {"silent: with the reduction clause", "a.c",
           "double sum(const double *x, int n) {\n  double s = 0;\n"
           "#pragma omp parallel for reduction(+:s)\n"
           "  for (int i = 0; i < n; i++)\n    s += x[i];\n  return s;\n}\n",
           {}},
          {"silent: the update is atomic", "a.c",
           "double sum(const double *x, int n) {\n  double s = 0;\n#pragma omp parallel for\n"
           "  for (int i = 0; i < n; i++) {\n#pragma omp atomic\n    s += x[i];\n  }\n"
           "  return s;\n}\n",
           {}},
          {"fires: histogram through an index array", "a.c",
           "void hist(int *h, const int *k, int n) {\n#pragma omp parallel for\n"
           "  for (int i = 0; i < n; i++)\n    h[k[i]] += 1;\n}\n",
           {"ZQD002 4"}},
          {"fires: prefix sum; silent: a stencil into another array", "a.c",
           "void prefix(double *a, double *b, const double *c, int n) {\n"
           "#pragma omp parallel for\n  for (int i = 1; i < n; i++)\n    a[i] = a[i] + a[i-1];\n"
           "#pragma omp parallel for\n  for (int i = 1; i < n - 1; i++)\n"
           "    b[i] = c[i-1] + c[i+1];\n}\n",
           {"ZQD007 4"}},
          {"silent: a sequential loop", "a.c",
           "double sum(const double *x, int n) {\n  double s = 0;\n"
           "  for (int i = 0; i < n; i++)\n    s += x[i];\n  return s;\n}\n",
           {}},
          {"fires: Fortran sum without reduction; silent: with it", "a.f90",
           "subroutine total(x, n, s, u)\n  integer, intent(in) :: n\n"
           "  real, intent(in) :: x(n)\n  real, intent(out) :: s, u\n  integer :: i\n"
           "  s = 0\n  u = 0\n  !$omp parallel do\n  do i = 1, n\n    s = s + x(i)\n  end do\n"
           "  !$omp end parallel do\n  !$omp parallel do reduction(+:u)\n  do i = 1, n\n"
           "    u = u + x(i)\n  end do\n  !$omp end parallel do\nend subroutine\n",
           {"ZQD002 10"}},
          {"fires: Fortran recurrence", "a.f90",
           "subroutine run(a, n)\n  integer, intent(in) :: n\n  real, intent(inout) :: a(n)\n"
           "  integer :: i\n  !$omp parallel do\n  do i = 2, n\n    a(i) = a(i) + a(i-1)\n"
           "  end do\nend subroutine\n",
           {"ZQD007 7"}},
      },
      Defects);
}

// A variable declared outside a parallel loop is shared unless a clause says otherwise, so threads
// overwrite each other's t. A private copy starts without a value, which makes reading b before
// writing it an error, and its last value is lost after the loop, which makes the later read of t
// one. firstprivate and lastprivate copy the value in and out, and so silence the two checks.
TEST(LoopChecks, SharingAndPrivatization) {
  runCases(
      {
          {"fires: shared temporary", "a.c",
           "void scale(double *y, const double *x, int n) {\n  double t;\n"
           "#pragma omp parallel for\n  for (int i = 0; i < n; i++) {\n    t = 2 * x[i];\n"
           "    y[i] = t + 1;\n  }\n}\n",
           {"ZQD010 5"}},
          {"silent: the temporary private, or declared in the loop", "a.c",
           "void scale(double *y, const double *x, int n) {\n  double t;\n"
           "#pragma omp parallel for private(t)\n  for (int i = 0; i < n; i++) {\n"
           "    t = 2 * x[i];\n    y[i] = t + 1;\n  }\n#pragma omp parallel for\n"
           "  for (int i = 0; i < n; i++) {\n    double u = 2 * x[i];\n    y[i] = u + 1;\n  }\n}\n",
           {}},
          {"fires: C inner loop variable shared; silent: private", "a.c",
           "void zero(double a[100][100], double b[100][100]) {\n  int i, j;\n"
           "#pragma omp parallel for\n  for (i = 0; i < 100; i++)\n    for (j = 0; j < 100; j++)\n"
           "      a[i][j] = 0;\n#pragma omp parallel for private(j)\n  for (i = 0; i < 100; i++)\n"
           "    for (j = 0; j < 100; j++)\n      b[i][j] = 0;\n}\n",
           {"ZQD010 5"}},
          {"fires: private read before written; silent: firstprivate", "a.c",
           "void shift(double *y, const double *x, int n, double off) {\n  double b = off;\n"
           "#pragma omp parallel for private(b)\n  for (int i = 0; i < n; i++)\n"
           "    y[i] = x[i] + b;\n#pragma omp parallel for firstprivate(b)\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = x[i] + b;\n}\n",
           {"ZQD009 5"}},
          {"fires: private read after the loop; silent: lastprivate", "a.c",
           "double last(double *y, const double *x, int n) {\n  double t = 0, u = 0;\n"
           "#pragma omp parallel for private(t)\n  for (int i = 0; i < n; i++) {\n"
           "    t = x[i] * 2;\n    y[i] = t;\n  }\n#pragma omp parallel for lastprivate(u)\n"
           "  for (int i = 0; i < n; i++) {\n    u = x[i] * 2;\n    y[i] = u;\n  }\n"
           "  return t + u;\n}\n",
           {"ZQD011 5"}},
          {"silent: the variable of a loop whose step is a variable", "a.c",
           "void copy(double *s, const double *v, int n, int b) {\n  int j;\n"
           "#pragma omp parallel for private(j)\n  for (j = 0; j < n; j += b)\n    s[j] = v[j];\n}\n",
           {}},
          {"fires: a shared temporary under a directive kept in #ifdef _OPENMP", "a.c",
           "void scale(double *y, const double *x, int n) {\n  double t;\n  int i;\n"
           "#ifdef _OPENMP\n#pragma omp parallel for private(i)\n#endif\n"
           "  for (i = 0; i < n; i++) {\n    t = 2 * x[i];\n    y[i] = t + 1;\n  }\n}\n",
           {"ZQD010 8"}},
          {"silent: private names on fixed-form continuation lines", "a.f",
           "      SUBROUTINE RUN(Y, X, N)\n      INTEGER N, I\n      REAL Y(N), X(N), T\n"
           "!$OMP PARALLEL DO PRIVATE(I,\n!$OMP&   T)\n      DO I = 1, N\n        T = 2 * X(I)\n"
           "        Y(I) = T\n      END DO\n!$OMP END PARALLEL DO\n      END\n",
           {}},
          {"fires: Fortran shared temporary, private read after the loop; silent: inner "
           "loop index",
           "a.f90",
           "subroutine run(y, x, n, r)\n  integer, intent(in) :: n\n  real, intent(in) :: x(n)\n"
           "  real, intent(out) :: y(n, n), r\n  real :: t, v\n  integer :: i, j\n"
           "  !$omp parallel do\n  do i = 1, n\n    t = 2 * x(i)\n    do j = 1, n\n"
           "      y(j, i) = t\n    end do\n  end do\n  !$omp end parallel do\n"
           "  !$omp parallel do private(v)\n  do i = 1, n\n    v = x(i)\n    y(1, i) = v\n"
           "  end do\n  !$omp end parallel do\n  r = v\nend subroutine\n",
           {"ZQD010 9", "ZQD011 17"}},
      },
      Defects);
}

// Compares what a loop touches with what its directive copies to the device. A C section is start
// and length, so a[0:n] ends at a[n-1], while the loop reads a[i+1] up to a[n]; a[0:n+1] is
// enough. A bare pointer in a map clause says nothing about how many elements it leads to.
TEST(LoopChecks, GpuDataRanges) {
  runCases(
      {
          {"fires: a pointer mapped without a range", "a.c",
           "void saxpy(float *y, const float *x, float a, int n) {\n"
           "#pragma omp target teams distribute parallel for map(to: x) map(tofrom: y[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = a * x[i] + y[i];\n}\n",
           {"ZQD003 2"}},
          {"fires: a range one element short; silent: the whole range", "a.c",
           "void st(double *b, const double *a, int n) {\n"
           "#pragma omp target teams distribute parallel for map(to: a[0:n]) map(from: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = a[i] + a[i+1];\n"
           "#pragma omp target teams distribute parallel for map(to: a[0:n+1]) map(from: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = a[i] + a[i+1];\n}\n",
           {"ZQD005 2"}},
          {"fires: Fortran map and OpenACC copyin short of the range", "a.f90",
           "subroutine st(b, a, n)\n  integer, intent(in) :: n\n  real, intent(in) :: a(n+1)\n"
           "  real, intent(out) :: b(n)\n  integer :: i\n"
           "  !$omp target teams distribute parallel do map(to: a(1:n)) map(from: b(1:n))\n"
           "  do i = 1, n\n    b(i) = a(i) + a(i+1)\n  end do\n"
           "  !$acc parallel loop copyin(a(1:n+1)) copyout(b(1:n))\n  do i = 1, n\n"
           "    b(i) = a(i) + a(i+1)\n  end do\n  !$acc parallel loop copyin(a(2:n))\n"
           "  do i = 1, n\n    b(i) = a(i) + a(i+1)\n  end do\nend subroutine\n",
           {"ZQD005 6", "ZQD005 14"}},
      },
      Defects);
}

// Eight numbers for the eight text ids ZQR050 to ZQR057 that the first row below expects. One loop
// can be reported under several of them, and not in numeric order: ZQR050, ZQR055 and then ZQR053
// for the first loop.
const std::vector<ZQCheckID> Opportunities = {44, 45, 46, 47, 48, 49, 50, 51};

TEST(LoopChecks, ParallelOpportunities) {
  // The kinds after "fix:" depend on loop and language: in these rows kind 8 appears only for
  // Fortran and kind 9 only for C, and the array element reduction lacks kind 6, the omp simd of
  // its title. For pointers, what counts is which object is written. list[i]->hits may be the same
  // object for two values of i, but a[k][j] with a fixed k runs along one row, and
  // nullify(list(i)%ptr) writes the component stored in list(i) itself, so both of these fire.
  runCases(
      {
          // The sparse loop updates h through a pointer of unknown length,
          // which no offloading directive can map.
          {"fires: forall, reduction and sparse loops", "a.c",
           "void k(double *y, const double *x, int *h, const int *idx, double *s, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = 2 * x[i] + y[i];\n  double t = 0;\n"
           "  for (int i = 0; i < n; i++)\n    t += x[i] * y[i];\n  *s = t;\n"
           "  for (int i = 0; i < n; i++)\n    h[idx[i]] += 1;\n}\n",
           {"ZQR050 2 fix:1,3,4", "ZQR055 2 fix:5,7", "ZQR053 2 fix:6,9,10,11",
            "ZQR051 5 fix:1,2,3,4", "ZQR056 5 fix:5,7", "ZQR054 5 fix:6,9,10,11",
            "ZQR052 8 fix:1,2,3,4", "ZQR057 8"}},
          {"silent: prefix sum, unknown call, annotated loop, short loop", "a.c",
           "void g(double);\nvoid k(double *a, const double *x, int n) {\n"
           "  for (int i = 1; i < n; i++)\n    a[i] = a[i-1] + x[i];\n"
           "  for (int i = 0; i < n; i++)\n    g(x[i]);\n#pragma omp parallel for\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = x[i];\n  for (int i = 0; i < 3; i++)\n"
           "    a[i] = 0;\n}\n",
           {}},
          {"silent: a C loop whose body steps its variable or changes its bound", "a.c",
           "void k(double *restrict a, const double *restrict b, int n) {\n"
           "  for (int i = 0; i < n; i++) {\n    a[i] = b[i];\n    if (b[i] < 0)\n      i++;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    a[i] = b[i];\n    if (b[i] < 0)\n      n = i;\n  }\n}\n",
           {}},
          {"fires: outer loop for threads, inner for SIMD but not omp simd (array element reduction)", "a.c",
           "void mm(double A[64][64], double B[64][64], double C[64][64]) {\n"
           "  for (int i = 0; i < 64; i++)\n    for (int j = 0; j < 64; j++)\n"
           "      for (int k = 0; k < 64; k++)\n        C[i][j] += A[i][k] * B[k][j];\n}\n",
           {"ZQR050 2 fix:1,3,4", "ZQR055 2 fix:5,7", "ZQR054 4 fix:9,10,11"}},
          {"silent: loops that a continued pragma or one under #ifdef annotates", "a.c",
           "void k(double *y, const double *x, int n) {\n"
           "#pragma omp parallel for default(none) shared(n, x, y) \\\n    schedule(static)\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = 2 * x[i];\n#ifdef _OPENMP\n"
           "#pragma omp parallel for\n#endif\n  for (int i = 0; i < n; i++)\n    y[i] += x[i];\n}\n",
           {}},
          // Different elements of a pointer array may point to one
          // object: no subscript of the array tells the objects apart.
          {"silent: C loops through the elements of pointer arrays", "a.c",
           "struct node {\n  int hits;\n};\nvoid bump(struct node **list, int **p, double **a, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    list[i]->hits = list[i]->hits + 1;\n"
           "  for (int i = 0; i < n; i++)\n    *p[i] += 1;\n"
           "  for (int i = 0; i < n; i++)\n    a[i][0] = 2 * a[i][0];\n}\n",
           {}},
          {"fires: one row of a pointer array, the row fixed in the loop", "a.c",
           "void row(double **a, int k, int m) {\n  for (int j = 0; j < m; j++)\n"
           "    a[k][j] = 2 * a[k][j];\n}\n",
           {"ZQR050 2 fix:1,3,4", "ZQR055 2 fix:5,7", "ZQR053 2 fix:6,9,10,11"}},
          {"silent: Fortran loop through pointer components", "a.f90",
           "module nodes\n  implicit none\n  type node\n    integer :: hits\n  end type\n"
           "  type node_ptr\n    type(node), pointer :: ptr\n  end type\ncontains\n"
           "  subroutine bump(list, n)\n    integer, intent(in) :: n\n"
           "    type(node_ptr), intent(inout) :: list(n)\n    integer :: i\n    do i = 1, n\n"
           "      list(i)%ptr%hits = list(i)%ptr%hits + 1\n    end do\n  end subroutine\n"
           "end module\n",
           {}},
          {"fires: Fortran loop that nullifies the pointer components themselves", "a.f90",
           "module nodes\n  implicit none\n  type node\n    integer :: hits\n  end type\n"
           "  type node_ptr\n    type(node), pointer :: ptr\n  end type\ncontains\n"
           "  subroutine clear(list, n)\n    integer, intent(in) :: n\n"
           "    type(node_ptr), intent(inout) :: list(n)\n    integer :: i\n    do i = 1, n\n"
           "      nullify(list(i)%ptr)\n    end do\n  end subroutine\nend module\n",
           {"ZQR050 14 fix:1,3,4,8", "ZQR055 14 fix:5,7,8", "ZQR053 14 fix:6,10,11"}},
          {"fires: Fortran forall; silent: recurrence", "a.f90",
           "subroutine k(y, x, n)\n  integer, intent(in) :: n\n  real, intent(in) :: x(n)\n"
           "  real, intent(inout) :: y(n)\n  integer :: i\n  do i = 1, n\n"
           "    y(i) = 2 * x(i) + y(i)\n  end do\n  do i = 2, n\n    y(i) = y(i-1) + x(i)\n"
           "  end do\nend subroutine\n",
           {"ZQR050 6 fix:1,3,4,8", "ZQR055 6 fix:5,7,8", "ZQR053 6 fix:6,10,11"}},
      },
      Opportunities);
}

// How far apart in memory the accesses of neighbouring iterations lie. C stores rows together, so
// a[j][0] moves by a whole row of 64 doubles per iteration, while Fortran stores columns together,
// which makes a(i, j) the costly walk when j is the inner index and the cheap one when i is.
TEST(LoopChecks, AccessPatterns) {
  // Reports are on the line of the access, not of the loop: 3, 5 and 7 in the first row. Accesses
  // that do not move with the loop are silent, such as a[3][5], or buf[sizeof(buf) - 1], which is
  // always buf[255] although the subscript mentions the array.
  runCases(
      {
          {"fires: a column, a stride of 2, an index; silent: unit stride, invariants", "a.c",
           "void f(double a[64][64], double *b, const double *c, const int *k, int n) {\n"
           "  for (int j = 0; j < 64; j++)\n    a[j][0] = 0;\n"
           "  for (int i = 0; i < n; i++)\n    b[2 * i] = c[i];\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = c[k[i]];\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = c[i] + a[3][5];\n}\n",
           {"ZQR035 3", "ZQR034 5", "ZQR036 7"}},
          {"silent: a subscript that sizeof makes a constant", "a.c",
           "static char buf[256];\nvoid f(int n) {\n  for (int k = 0; k < n; k++)\n"
           "    buf[sizeof(buf) - 1] = 0;\n}\n",
           {}},
          {"fires: Fortran row walk; silent: column walk", "a.f90",
           "subroutine f(a, n)\n  integer, intent(in) :: n\n  real, intent(inout) :: a(n, n)\n"
           "  integer :: i, j\n  do i = 1, n\n    do j = 1, n\n      a(i, j) = 0\n    end do\n"
           "  end do\n  do j = 1, n\n    do i = 1, n\n      a(i, j) = 1\n    end do\n"
           "  end do\nend subroutine\n",
           {"ZQR035 7"}},
      },
      {31, 32, 33});
}

TEST(LoopChecks, RestrictPointers) {
  // A parameter declared double A[8][16] is really a pointer to rows of 16, so it can overlap
  // another one. The qualifier is then written inside the first brackets, as in A[restrict 8][16],
  // where it applies to that pointer.
  runCases(
      {
          {"fires: a written and a read pointer of one type", "a.c",
           "void axpy(double *y, const double *x, double a, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = a * x[i] + y[i];\n}\n",
           {"ZQR023 2"}},
          {"fires: array parameters, which C passes as pointers", "a.c",
           "void k(int n, double A[8][16], double B[8][16], double x[16]) {\n"
           "  for (int i = 0; i < n; i++)\n    for (int j = 0; j < 16; j++)\n"
           "      A[i][j] = B[i][j] * 2.0 + x[j];\n}\n"
           "void v(int n, double x[], double y[]) {\n  for (int i = 0; i < n; i++)\n"
           "    y[i] = x[i] * 2.0;\n}\n",
           {"ZQR023 3", "ZQR023 7"}},
          {"silent: restrict array parameters", "a.c",
           "void k(int n, double A[restrict 8][16], const double B[restrict 8][16]) {\n"
           "  for (int i = 0; i < n; i++)\n    for (int j = 0; j < 16; j++)\n"
           "      A[i][j] = B[i][j] * 2.0;\n}\n",
           {}},
          {"silent: restrict, types that cannot alias, only reads, a recurrence", "a.c",
           "void axpy(double *restrict y, const double *restrict x, double a, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = a * x[i] + y[i];\n}\n"
           "void conv(float *y, const int *k, int n) {\n  for (int i = 0; i < n; i++)\n"
           "    y[i] = k[i];\n}\n"
           "double dot(const double *x, const double *y, int n) {\n  double s = 0;\n"
           "  for (int i = 0; i < n; i++)\n    s += x[i] * y[i];\n  return s;\n}\n"
           "void pre(double *y, const double *x, int n) {\n  for (int i = 1; i < n; i++)\n"
           "    y[i] = y[i - 1] + x[i];\n}\n",
           {}},
          {"silent: arrays that members of the pointed-to structures point to, which "
           "'restrict' on the parameters does not cover",
           "a.c",
           "struct h { int n; double *range; };\n"
           "void copy(struct h *dest, const struct h *src) {\n"
           "  for (int i = 0; i < src->n; i++)\n    dest->range[i] = src->range[i];\n}\n",
           {}},
      },
      {21});
}

// Checks subscripts against declared dimensions over the range the loops really take. i <= 10
// reaches v[10] in an array of ten, and j + 1 reaches column 100 of 100. The guard i < 8 keeps
// v[i+2] at 9 or below, a step of 3 stops at 9, and the downward loop covers 9 to 0. In the
// triangular nests t[j+1] reaches t[50] when j runs to 49, but only t[49] when j stays below i.
TEST(LoopChecks, OutOfBoundsAccesses) {
  // The same overrun has different names by where it lands. In m[][100] the row count is unknown
  // and column 100 is the first element of the next row, so ZQR014 is expected instead of ZQD004.
  // In a parallel loop over rows, b[i][-1] is b[i-1][99], which another thread may be writing:
  // ZQD008. The Fortran counterpart is b(0, j), the last element of column j-1. In v(0:9) the
  // lower bound is 0, so a loop from -1 leaves the array at its start.
  runCases(
      {
          {"fires: one past a vector, past a matrix; silent: within bounds, guarded", "a.c",
           "double v[10], a[100][100];\nvoid f(void) {\n  for (int i = 0; i <= 10; i++)\n"
           "    v[i] = 0;\n  for (int i = 0; i < 10; i++)\n    v[i] = 1;\n"
           "  for (int i = 0; i < 100; i++)\n    for (int j = 0; j < 100; j++)\n"
           "      a[i][j] = a[i][j+1];\n  for (int i = 0; i < 9; i++)\n"
           "    if (i < 8)\n      v[i+2] = 1;\n  for (int i = 0; i < 10; i += 3)\n"
           "    v[i] = 2;\n  for (int i = 9; i >= 0; i--)\n    v[i] = 3;\n}\n",
           {"ZQD004 4", "ZQD004 9"}},
          {"fires: a row index past its dimension inside the matrix; silent: from 1", "a.c",
           "void f(double m[][100], int n) {\n  for (int i = 0; i < n; i++)\n"
           "    for (int j = 0; j < 100; j++)\n      m[i][j] = m[i][j+1];\n"
           "  for (int i = 0; i < n; i++)\n    for (int j = 1; j < 100; j++)\n"
           "      m[i][j] = m[i][j-1];\n}\n",
           {"ZQR014 4"}},
          {"fires: a triangular nest one past; silent: the same nest within bounds", "a.c",
           "double t[50];\nvoid f(void) {\n  for (int i = 0; i < 50; i++)\n"
           "    for (int j = i; j < 50; j++)\n      t[j+1] = 0;\n"
           "  for (int i = 0; i < 50; i++)\n    for (int j = 0; j < i; j++)\n      t[j+1] = 0;\n}\n",
           {"ZQD004 5"}},
          {"fires: parallel rows reading the previous row's last element; silent: from 1",
           "a.c",
           "double b[100][100];\nvoid f(void) {\n#pragma omp parallel for\n"
           "  for (int i = 1; i < 100; i++)\n    for (int j = 0; j < 100; j++)\n"
           "      b[i][j] = b[i][j-1] + 1;\n#pragma omp parallel for\n"
           "  for (int i = 1; i < 100; i++)\n    for (int j = 1; j < 100; j++)\n"
           "      b[i][j] = b[i][j-1] + 1;\n}\n",
           {"ZQD008 6"}},
          {"fires: Fortran past the end, below a custom lower bound; silent: within", "a.f90",
           "subroutine f(a, v)\n  real, intent(inout) :: a(100, 100), v(0:9)\n"
           "  integer :: i, j\n  do j = 1, 100\n    do i = 1, 100\n      a(i, j) = a(i+1, j)\n"
           "    end do\n  end do\n  do i = -1, 9\n    v(i) = 0\n  end do\n  do i = 0, 9\n"
           "    v(i) = 1\n  end do\n  do j = 1, 100\n    do i = 1, 99\n"
           "      a(i, j) = a(i+1, j)\n    end do\n  end do\nend subroutine\n",
           {"ZQD004 6", "ZQD004 10"}},
          {"fires: Fortran parallel columns through the previous column; silent: from 2",
           "a.f90",
           "subroutine f(b)\n  real, intent(inout) :: b(100, 100)\n  integer :: i, j\n"
           "  !$omp parallel do\n  do j = 2, 100\n    do i = 1, 100\n"
           "      b(i, j) = b(i-1, j) + 1\n    end do\n  end do\n  !$omp end parallel do\n"
           "  !$omp parallel do\n  do j = 2, 100\n    do i = 2, 100\n"
           "      b(i, j) = b(i-1, j) + 1\n    end do\n  end do\n  !$omp end parallel do\n"
           "end subroutine\n",
           {"ZQD008 7"}},
      },
      {12, 74, 78, 77});
}

// Guards the opportunity checks against trusting the row subscript alone. With j up to 99,
// m[i][j+1] is m[i+1][0], which iteration i+1 of the outer loop writes. With j below 99 the
// largest column read is 99, so the rows are separate and the outer loop is offered. The inner
// loop is not, since it reads the element that its next iteration overwrites.
TEST(LoopChecks, OutOfDimensionAccessesAreNotIndependent) {
  // The rows look independent, but the last element of a row reads the
  // first of the next: no parallel opportunity.
  runCases(
      {
          {"silent: a row read past its end", "a.c",
           "void f(double m[][100], int n) {\n  for (int i = 0; i < n; i++)\n"
           "    for (int j = 0; j < 100; j++)\n      m[i][j] = m[i][j+1];\n}\n",
           {}},
          {"fires: the rows within bounds", "a.c",
           "void f(double m[][100], int n) {\n  for (int i = 0; i < n; i++)\n"
           "    for (int j = 0; j < 99; j++)\n      m[i][j] = m[i][j+1];\n}\n",
           {"ZQR050 2 fix:1,3,4", "ZQR055 2 fix:5,7"}},
      },
      Opportunities);
}

// The first two rows are about loop order. In a transpose one array is walked against its storage
// order whichever loop is inside, so swapping the loops only moves the problem; a copy walks both
// arrays along it. The 8 by 8 nest has the same shape as the transpose but is too short to report.
// The report is on the outer loop.
TEST(LoopChecks, Locality) {
  // The last two rows are about gathers, reads through an index array such as x[k[i]]. One is
  // reported when arithmetic on directly indexed values accompanies it. Writing through the index,
  // a gather that is merely stored, and a loop whose y(i-1) already ties its iterations together
  // stay silent.
  runCases(
      {
          {"fires: a transpose; silent: a copy, a short nest", "a.c",
           "void t(double b[256][256], double a[256][256], double c[8][8], double d[8][8]) {\n"
           "  for (int i = 0; i < 256; i++)\n    for (int j = 0; j < 256; j++)\n"
           "      b[j][i] = a[i][j];\n  for (int i = 0; i < 256; i++)\n"
           "    for (int j = 0; j < 256; j++)\n      b[i][j] = a[i][j];\n"
           "  for (int i = 0; i < 8; i++)\n    for (int j = 0; j < 8; j++)\n"
           "      c[j][i] = d[i][j];\n}\n",
           {"ZQR040 2"}},
          {"fires: Fortran transpose; silent: Fortran copy", "a.f90",
           "subroutine t(b, a, n)\n  integer, intent(in) :: n\n  real, intent(out) :: b(n, n)\n"
           "  real, intent(in) :: a(n, n)\n  integer :: i, j\n  do j = 1, n\n    do i = 1, n\n"
           "      b(j, i) = a(i, j)\n    end do\n  end do\n  do j = 1, n\n    do i = 1, n\n"
           "      b(i, j) = a(i, j)\n    end do\n  end do\nend subroutine\n",
           {"ZQR040 6"}},
          {"fires: a gather feeding a computation; silent: a scatter, a lone gather", "a.c",
           "void g(double *y, const double *x, const double *z, const int *k, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = z[i] * x[k[i]] + z[i] * z[i];\n"
           "  for (int i = 0; i < n; i++)\n    y[k[i]] = z[i] * z[i] + z[i];\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = x[k[i]];\n}\n",
           {"ZQR060 2"}},
          {"fires: Fortran gather; silent: a recurrence besides it", "a.f90",
           "subroutine g(y, x, z, k, n)\n  integer, intent(in) :: n, k(n)\n"
           "  real, intent(in) :: x(n), z(n)\n  real, intent(inout) :: y(n)\n  integer :: i\n"
           "  do i = 1, n\n    y(i) = z(i) * x(k(i)) + z(i) * z(i)\n  end do\n"
           "  do i = 2, n\n    y(i) = y(i-1) * x(k(i)) + z(i) * z(i)\n  end do\nend subroutine\n",
           {"ZQR060 6"}},
      },
      {36, 52});
}

// Loop fission: the statement dependence graph must leave a vectorizable
// part outside every cycle that crosses iterations.
TEST(LoopChecks, Fission) {
  // ZQR020 marks a loop that can be split as it stands, ZQR021 one where a scalar passed between
  // the parts must first become an array. Here a[i+1] is read before a later iteration writes it,
  // a dependence in one direction, so the loop still splits; reading a[i-1] and feeding the result
  // into a[i] closes a cycle and it does not. s = s * b[i] + c[i] is no plain reduction and has to
  // be split off, while r += b[i] * d[i] can vectorize where it is.
  runCases(
      {
          {"fires: a recurrence beside an independent statement, either order; silent: one cycle",
           "a.c",
           "void f(double *a, double *b, double *c, double *d, int n) {\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    c[i] = b[i] * d[i];\n    a[i] = a[i-1] + c[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    c[i] = a[i-1] * 2;\n    a[i] = c[i] + b[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    c[i] = a[i-1] * 2;\n    a[i] = c[i-1] + b[i];\n  }\n}\n",
           {"ZQR020 2", "ZQR020 6"}},
          {"fires: a read of later elements (anti-dependence), results of the recurrence read "
           "after it, three loops; silent: the backward read that closes a cycle",
           "a.c",
           "void f(double *a, double *b, double *c, double *d, double *e, int n) {\n"
           "  for (int i = 1; i < n - 1; i++) {\n    b[i] = a[i+1] * d[i];\n    a[i] = a[i-1] + c[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + c[i];\n    e[i] = a[i] * d[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    c[i] = b[i] * d[i];\n    a[i] = a[i-1] + c[i];\n"
           "    e[i] = a[i] * b[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    b[i] = a[i-1] * d[i];\n    a[i] = b[i] + c[i];\n  }\n}\n",
           {"ZQR020 2", "ZQR020 6", "ZQR020 10"}},
          {"fires: a scatter, a scalar recurrence; silent: a whole reduction, a lone copy", "a.c",
           "double f(double *a, double *b, double *c, double *d, const int *k, int n) {\n"
           "  double s = 1, r = 0;\n"
           "  for (int i = 0; i < n; i++) {\n    a[k[i]] = b[i];\n    c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    s = s * b[i] + c[i];\n    d[i] = b[i] * b[i];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    r += b[i] * d[i];\n    c[i] = b[i] * 2;\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    c[i] = 0;\n    a[i] = a[i-1] + b[i];\n  }\n"
           "  return s + r;\n}\n",
           {"ZQR020 3", "ZQR020 7"}},
          {"fires: a temporary between the parts, a recurrence read by the other part; silent "
           "(promotion): a temporary within one part",
           "a.c",
           "double f(double *a, double *b, double *c, double *d, int n) {\n"
           "  for (int i = 1; i < n; i++) {\n    double t = b[i] * d[i];\n    a[i] = a[i-1] + t;\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    double t = b[i] * d[i];\n    c[i] = t * t;\n"
           "    a[i] = a[i-1] + b[i];\n  }\n  double s = 1;\n"
           "  for (int i = 0; i < n; i++) {\n    s = s * b[i] + c[i];\n    d[i] = s * b[i];\n  }\n"
           "  return s;\n}\n",
           {"ZQR021 2", "ZQR020 6", "ZQR021 12"}},
          {"silent: a conditional, an early exit, a call, a directive, a short loop, a bound "
           "the body changes",
           "a.c",
           "void g(double);\n"
           "void f(double *a, double *b, double *c, double *d, int n) {\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    if (d[i] > 0)\n"
           "      c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    if (a[i] > 1)\n"
           "      break;\n    c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    g(b[i]);\n"
           "    c[i] = b[i] * d[i];\n  }\n"
           "#pragma omp simd\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 1; i < 3; i++) {\n    a[i] = a[i-1] + b[i];\n    c[i] = b[i] * d[i];\n  }\n"
           "  for (int i = 1; i < n; i++) {\n    a[i] = a[i-1] + b[i];\n    c[i] = b[i] * d[i];\n"
           "    n = n - 1;\n  }\n"
           "}\n",
           {}},
          {"fires: Fortran recurrence, temporary, scalar recurrence, scatter; silent: one cycle, "
           "independent statements",
           "a.f90",
           "subroutine f(a, b, c, d, s, k, n)\n  integer, intent(in) :: n, k(n)\n"
           "  real, intent(inout) :: a(n), b(n), c(n), d(n), s\n  real :: t\n  integer :: i\n"
           "  do i = 2, n\n    a(i) = a(i-1) + b(i)\n    c(i) = b(i) * d(i)\n  end do\n"
           "  do i = 2, n\n    t = b(i) * d(i)\n    a(i) = a(i-1) + t\n  end do\n"
           "  do i = 1, n\n    s = s * b(i) + c(i)\n    d(i) = b(i) * b(i)\n  end do\n"
           "  do i = 2, n\n    c(i) = a(i-1) * 2\n    a(i) = c(i) + b(i)\n  end do\n"
           "  do i = 1, n\n    a(i) = b(i) + 1\n    c(i) = b(i) * d(i)\n  end do\n"
           "  do i = 1, n\n    a(k(i)) = a(k(i)) + b(i)\n    c(i) = b(i) * d(i)\n  end do\nend subroutine\n",
           {"ZQR020 6", "ZQR021 10", "ZQR020 14", "ZQR020 26"}},
      },
      {18, 19});
}

// The rows separate two related reports. ZQR004 is about variables that no clause names, ZQR005
// about a missing default(none). Hence default(shared) alone gives both, while shared(a, f, n)
// without a default names everything and gives ZQR005 only. The loop variable is declared in the
// loop and needs no clause.
TEST(LoopChecks, OpenMPScoping) {
  // ZQR006 is for a firstprivate variable that the loop only reads, where sharing it would avoid a
  // copy per thread. It stays silent for g, which the body changes, and on a target directive,
  // where firstprivate is an ordinary way to hand a scalar to the device. All reports are on the
  // directive's line.
  runCases(
      {
          {"fires: implicit scoping and no default(none); silent: all clauses given", "a.c",
           "void sc(double *a, const double *b, double f, int n) {\n"
           "#pragma omp parallel for\n  for (int i = 0; i < n; i++)\n    a[i] = f * b[i];\n"
           "#pragma omp parallel for default(none) shared(a, b, f, n)\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f * b[i];\n}\n",
           {"ZQR004 2", "ZQR005 2"}},
          {"fires: default(shared) names nothing; silent: every variable named", "a.c",
           "void sc(double *a, double f, int n) {\n"
           "#pragma omp parallel for default(shared)\n  for (int i = 0; i < n; i++)\n"
           "    a[i] = f;\n#pragma omp parallel for shared(a, f, n)\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f;\n}\n",
           {"ZQR004 2", "ZQR005 2", "ZQR005 5"}},
          {"fires: a read-only firstprivate; silent: firstprivate written, shared", "a.c",
           "void sc(double *a, double f, double g, int n) {\n"
           "#pragma omp parallel for default(none) shared(a, n) firstprivate(f)\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f;\n"
           "#pragma omp parallel for default(none) shared(a, n) firstprivate(g)\n"
           "  for (int i = 0; i < n; i++) {\n    g = g * 0.5;\n    a[i] = g;\n  }\n"
           "#pragma omp parallel for default(none) shared(a, n, f)\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f;\n}\n",
           {"ZQR006 2"}},
          {"silent: a read-only scalar firstprivate on the device", "a.c",
           "void sc(double *a, double f, int n) {\n"
           "#pragma omp target teams distribute parallel for default(none) map(from: a[0:n]) "
           "firstprivate(f, n)\n  for (int i = 0; i < n; i++)\n    a[i] = f;\n}\n",
           {}},
          {"fires: Fortran implicit scoping, read-only firstprivate; silent: default(none)",
           "a.f90",
           "subroutine sc(a, b, f, n)\n  integer, intent(in) :: n\n  real, intent(inout) :: a(n)\n"
           "  real, intent(in) :: b(n), f\n  integer :: i\n  real :: t\n"
           "  !$omp parallel do private(t)\n  do i = 1, n\n    t = f * b(i)\n    a(i) = t\n"
           "  end do\n  !$omp parallel do default(none) shared(a, b, n) private(t) firstprivate(f)\n"
           "  do i = 1, n\n    t = f * b(i)\n    a(i) = t\n  end do\n"
           "  !$omp parallel do default(none) shared(a, b, n, f) private(t)\n"
           "  do i = 1, n\n    t = f * b(i)\n    a(i) = t\n  end do\nend subroutine\n",
           {"ZQR004 7", "ZQR005 7", "ZQR006 12"}},
      },
      {4, 5, 6});
}

// Three ways to waste a device. Without teams, a target region runs one team, and with target
// alone one thread: ZQR009. An array that is mapped but not used in the loop, like w, costs a
// transfer: ZQR013. A section longer than the loop reaches, such as a[0:n+4] for indices below n,
// copies too much: ZQR015.
TEST(LoopChecks, GpuOffload) {
  // The silent variants mark the limits. a[0:n+1] is exact when the loop reads a[i+1]. With n / 2
  // iterations the difference from n is not a known surplus, so nothing is said. target data and
  // target enter data only move data and are not judged by threads or by use. A bare target with a
  // teams directive inside has its teams, and its unused w is not reported, as the region may hold
  // more than the loop.
  runCases(
      {
          {"fires: target parallel for without teams, an unused copy; silent: teams", "a.c",
           "void ax(float *y, const float *x, const float *w, float a, int n) {\n"
           "#pragma omp target parallel for map(to: x[0:n], w[0:n]) map(tofrom: y[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = a * x[i] + y[i];\n"
           "#pragma omp target teams distribute parallel for map(to: x[0:n]) map(tofrom: y[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = a * x[i] + y[i];\n}\n",
           {"ZQR009 2", "ZQR013 2"}},
          {"fires: target alone runs one thread; silent: OpenACC, target data, enter data",
           "a.c",
           "void tw(double *b, const double *w, int n) {\n#pragma omp target map(tofrom: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = 2 * b[i];\n"
           "#pragma acc parallel loop copy(b[0:n])\n  for (int i = 0; i < n; i++)\n"
           "    b[i] = 2 * b[i];\n#pragma omp target data map(tofrom: b[0:n])\n"
           "#pragma omp parallel for\n  for (int i = 0; i < n; i++)\n    b[i] = 2 * b[i];\n"
           "#pragma omp target enter data map(to: w[0:n])\n"
           "#pragma omp target teams distribute parallel for map(tofrom: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = 2 * b[i];\n}\n",
           {"ZQR009 2"}},
          {"fires: sections wider than the loop's; silent: exact or unknown", "a.c",
           "void in(double *b, const double *a, int n) {\n"
           "#pragma omp target teams distribute parallel for map(to: a[0:n+4]) map(from: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = a[i];\n"
           "#pragma omp target teams distribute parallel for map(to: a[0:n+1]) map(from: b[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    b[i] = a[i] + a[i+1];\n"
           "#pragma omp target teams distribute parallel for map(to: a[0:n]) map(from: b[0:n])\n"
           "  for (int i = 0; i < n / 2; i++)\n    b[i] = a[i];\n}\n",
           {"ZQR015 2"}},
          {"fires: Fortran unused copy, wide copyin; silent: a target region reaching past "
           "the loop",
           "a.f90",
           "subroutine ax(y, x, w, a, n)\n  integer, intent(in) :: n\n"
           "  real, intent(inout) :: y(n)\n  real, intent(in) :: x(n), w(n), a\n  integer :: i\n"
           "  !$omp target teams distribute parallel do map(to: x, w) map(tofrom: y)\n"
           "  do i = 1, n\n    y(i) = a * x(i) + y(i)\n  end do\n"
           "  !$acc parallel loop copyin(x(1:n+3)) copy(y(1:n))\n  do i = 1, n\n"
           "    y(i) = a * x(i) + y(i)\n  end do\n"
           "  !$omp target map(to: x, w) map(tofrom: y)\n"
           "  !$omp teams distribute parallel do\n  do i = 1, n\n    y(i) = a * x(i) + y(i)\n"
           "  end do\n  !$omp end target\nend subroutine\n",
           {"ZQR013 6", "ZQR015 10"}},
          {"fires: Fortran target parallel do", "a.f90",
           "subroutine ax(y, n)\n  integer, intent(in) :: n\n  real, intent(inout) :: y(n)\n"
           "  integer :: i\n  !$omp target parallel do map(tofrom: y)\n  do i = 1, n\n"
           "    y(i) = 2 * y(i)\n  end do\nend subroutine\n",
           {"ZQR009 5"}},
      },
      {9, 11, 13});
}

// A structure with a pointer member, a length and a fixed array.
const char *CVec = "struct vec { int n; double *v; double w[64]; };\n";

// Mapping a structure copies its bytes, so a pointer member arrives on the device still holding a
// host address, and s.v[i] there reads through it. Silent are the cases where the pointed-to data
// gets there another way: named in the same directive or an earlier one, covered by a declared
// mapper, stated as present, or in a program that uses omp_target_alloc. s.w lies inside the
// structure and travels with it.
TEST(LoopChecks, GpuDeepCopy) {
  auto Scale = [](const char *Directive, const char *Body) {
    return std::string(CVec) + "void scale(struct vec s, double a) {\n" + Directive +
           "\n  for (int i = 0; i < s.n; i++)\n" + Body + "\n}\n";
  };
  auto Module = [](const char *Directive, const char *Body) {
    return std::string("module m\n  type :: vec\n    integer :: n\n    real, pointer :: p(:)\n"
                       "    real, allocatable :: a(:)\n    real :: w(64)\n  end type\n"
                       "contains\n  subroutine f(s)\n    type(vec), intent(inout) :: s\n"
                       "    integer :: i\n") +
           Directive + "\n    do i = 1, s%n\n" + Body + "\n    end do\n  end subroutine\nend module\n";
  };
  // Who else may have mapped the object decides the implicit cases. A C parameter passed by value,
  // or the local l that no call has seen, belongs to the function alone and is reported. A global,
  // the local m given to init, or a Fortran dummy, which stands for the caller's object, may
  // already be on the device with its members. The rows built here end in c_str() of temporary
  // strings, which stay alive until this call returns.
  runCases(
      {
          {"fires: a struct mapped whole, its pointer member dereferenced", "a.c",
           Scale("#pragma omp target teams distribute parallel for map(to: s)",
                 "    s.v[i] = a * s.v[i];")
               .c_str(),
           {"ZQD006 3"}},
          {"fires: mapped implicitly, and copied by OpenACC", "a.c",
           (Scale("#pragma omp target teams distribute parallel for", "    s.v[i] = a;") +
            "void set(struct vec s) {\n#pragma acc parallel loop copyin(s)\n"
            "  for (int i = 0; i < s.n; i++)\n    s.v[i] = 0;\n}\n")
               .c_str(),
           {"ZQD006 3", "ZQD006 8"}},
          {"silent: the member's data mapped too", "a.c",
           Scale("#pragma omp target teams distribute parallel for map(to: s, s.v[0:s.n])",
                 "    s.v[i] = a * s.v[i];")
               .c_str(),
           {}},
          {"silent: mapped by an earlier data directive", "a.c",
           (std::string(CVec) + "void scale(struct vec s, double a) {\n"
                                "#pragma omp target enter data map(to: s.v[0:s.n])\n"
                                "#pragma omp target teams distribute parallel for map(to: s)\n"
                                "  for (int i = 0; i < s.n; i++)\n    s.v[i] = a;\n}\n")
               .c_str(),
           {}},
          {"silent: a declared mapper", "a.c",
           (std::string(CVec) + "#pragma omp declare mapper(struct vec s) map(s.v[0:s.n])\n" +
            "void scale(struct vec s, double a) {\n"
            "#pragma omp target teams distribute parallel for map(to: s)\n"
            "  for (int i = 0; i < s.n; i++)\n    s.v[i] = a;\n}\n")
               .c_str(),
           {}},
          {"silent: present, default(present)", "a.c",
           (Scale("#pragma acc parallel loop present(s)", "    s.v[i] = a;") +
            "void set(struct vec s) {\n#pragma acc parallel loop default(present)\n"
            "  for (int i = 0; i < s.n; i++)\n    s.v[i] = 0;\n}\n")
               .c_str(),
           {}},
          {"silent: memory the program allocates on the device", "a.c",
           (std::string("void *omp_target_alloc(unsigned long, int);\n") +
            Scale("#pragma omp target teams distribute parallel for map(to: s)", "    s.v[i] = a;"))
               .c_str(),
           {}},
          {"silent: only scalar and array members used; a host loop", "a.c",
           (Scale("#pragma omp target teams distribute parallel for map(tofrom: s)",
                  "    s.w[i] = a * s.n;") +
            "void host(struct vec s) {\n#pragma omp parallel for\n"
            "  for (int i = 0; i < s.n; i++)\n    s.v[i] = 0;\n}\n")
               .c_str(),
           {}},
          {"fires: Fortran pointer component with OpenMP, allocatable with OpenACC", "a.f90",
           Module("    !$omp target teams distribute parallel do map(tofrom: s)",
                  "      s%p(i) = 2 * s%a(i) + s%w(i)")
               .c_str(),
           {"ZQD006 12"}},
          {"fires: Fortran allocatable component with OpenACC", "a.f90",
           Module("    !$acc parallel loop copy(s)", "      s%a(i) = 2 * s%w(i)").c_str(),
           {"ZQD006 12"}},
          {"silent: Fortran component copied as well", "a.f90",
           Module("    !$acc parallel loop copy(s, s%a)", "      s%a(i) = 2 * s%w(i)").c_str(),
           {}},
          {"fires: a local copied implicitly; silent: a global or a local handed to a call, "
           "which another file may have mapped with its members",
           "a.c",
           (std::string(CVec) + "struct vec g;\nvoid init(struct vec *);\nvoid f(void) {\n"
                                "  struct vec l, m;\n  init(&m);\n"
                                "#pragma omp target teams distribute parallel for\n"
                                "  for (int i = 0; i < 64; i++)\n    l.v[i] = 0;\n"
                                "#pragma omp target teams distribute parallel for\n"
                                "  for (int i = 0; i < 64; i++)\n    g.v[i] = 0;\n"
                                "#pragma omp target teams distribute parallel for\n"
                                "  for (int i = 0; i < 64; i++)\n    m.v[i] = 0;\n}\n")
               .c_str(),
           {"ZQD006 7"}},
          {"silent: a Fortran dummy copied implicitly", "a.f90",
           Module("    !$omp target teams distribute parallel do", "      s%p(i) = 0").c_str(),
           {}},
      },
      {76});
}

// Reports a loop that steps through an array of structures one element at a time and uses only
// some of the fields, so that the others are loaded for nothing. x and m are two of the four
// fields of p[i]; the loop that reads all four is silent. The downward loop over q counts as well,
// since it too visits neighbouring elements.
TEST(LoopChecks, ArrayOfStructs) {
  std::string Particle = "struct pt { double x, y, z, m; };\n";
  std::string Module = "module m\n  type :: pt\n    real :: x, y\n    real :: v(3)\n  end type\n"
                       "  type :: xy\n    real :: x, y\n  end type\ncontains\n";
  runCases(
      {
          {"fires: two of four fields through a pointer and of an array; silent: every field",
           "a.c",
           (Particle +
            "double f(struct pt *p, int n) {\n  double s = 0;\n"
            "  for (int i = 0; i < n; i++)\n    s += p[i].x * p[i].m;\n"
            "  struct pt q[100];\n  for (int i = 99; i >= 0; i--)\n    q[i].y = s;\n"
            "  for (int i = 0; i < n; i++)\n    s += p[i].x + p[i].y + p[i].z + p[i].m;\n"
            "  return s + q[0].y;\n}\n")
               .c_str(),
           {"ZQR016 4", "ZQR016 7"}},
          {"silent: not the loop's index, a stride of two, scalars, the whole element", "a.c",
           (Particle +
            "double g(struct pt *p, double *v, int k, int n) {\n  double s = 0;\n"
            "  for (int i = 0; i < n; i++)\n    s += p[k].x;\n"
            "  for (int i = 0; i < n; i++)\n    s += p[2 * i].x;\n"
            "  for (int i = 0; i < n; i++)\n    s += v[i];\n"
            "  for (int i = 0; i < n; i++) {\n    struct pt t = p[i];\n    s += p[i].x;\n  }\n"
            "  return s;\n}\n")
               .c_str(),
           {}},
          {"fires: the outer loop of a nest, whose index selects the element", "a.c",
           (Particle + "void h(struct pt *p, double *a, int n) {\n"
                       "  for (int i = 0; i < n; i++)\n    for (int j = 0; j < n; j++)\n"
                       "      a[j] += p[i].m;\n}\n")
               .c_str(),
           {"ZQR016 3"}},
          {"fires: Fortran array of derived type; silent: array component, every field", "a.f90",
           (Module + "  subroutine f(a, b, n, s)\n    integer, intent(in) :: n\n"
                     "    type(pt), intent(in) :: a(n)\n    type(xy), intent(in) :: b(n)\n"
                     "    real, intent(out) :: s\n    integer :: i\n    s = 0\n"
                     "    do i = 1, n\n      s = s + a(i)%x\n    end do\n"
                     "    do i = 1, n\n      s = s + a(i)%v(1)\n    end do\n"
                     "    do i = 1, n\n      s = s + b(i)%x * b(i)%y\n    end do\n"
                     "  end subroutine\nend module\n")
               .c_str(),
           {"ZQR016 17"}},
      },
      {14});
}

// Reports a structure copied whole although few of its fields are needed, either as an argument
// passed by value, on the function's line, or in a transfer to the device, on the directive's
// line. Using b.m alone needs one field of four. A pointer parameter copies no structure, and
// assigning b to another variable needs all of it.
TEST(LoopChecks, RequiredFields) {
  std::string Body = "struct body { double x, y, z, m; };\n";
  runCases(
      {
          {"fires: a structure passed by value used through one field; silent: every field, "
           "the whole object, a pointer",
           "a.c",
           (Body + "double mass(struct body b) { return 2 * b.m; }\n"
                   "double all(struct body b) { return b.x + b.y + b.z + b.m; }\n"
                   "double whole(struct body b) { struct body c = b; return c.m; }\n"
                   "double ptr(struct body *b) { return b->m; }\n")
               .c_str(),
           {"ZQR012 2"}},
          {"fires: copied whole to the GPU, explicitly or not; silent: the fields mapped, "
           "every field used (by the function as a whole, too)",
           "a.c",
           (Body + "void f(struct body b, double *v, int n) {\n"
                   "#pragma omp target teams distribute parallel for map(to: b) map(tofrom: v[0:n])\n"
                   "  for (int i = 0; i < n; i++)\n    v[i] *= b.m;\n"
                   "#pragma acc parallel loop copy(v[0:n])\n  for (int i = 0; i < n; i++)\n"
                   "    v[i] *= b.x + b.y;\n"
                   "#pragma omp target teams distribute parallel for map(to: b.m) map(tofrom: v[0:n])\n"
                   "  for (int i = 0; i < n; i++)\n    v[i] *= b.m;\n"
                   "#pragma omp target teams distribute parallel for map(tofrom: v[0:n])\n"
                   "  for (int i = 0; i < n; i++)\n    v[i] *= b.x + b.y + b.z + b.m;\n}\n")
               .c_str(),
           {"ZQR012 3", "ZQR012 6"}},
          {"fires: Fortran derived type copied by OpenACC; silent: its fields copied", "a.f90",
           "module m\n  type :: body\n    real :: x, y, z, m\n  end type\ncontains\n"
           "  subroutine f(b, v, n)\n    type(body), intent(in) :: b\n    integer, intent(in) :: n\n"
           "    real, intent(inout) :: v(n)\n    integer :: i\n"
           "    !$acc parallel loop copyin(b) copy(v)\n    do i = 1, n\n      v(i) = v(i) * b%m\n"
           "    end do\n    !$acc parallel loop copyin(b%m) copy(v)\n    do i = 1, n\n"
           "      v(i) = v(i) * b%m\n    end do\n  end subroutine\nend module\n",
           {"ZQR012 11"}},
      },
      {10});
}

TEST(LoopChecks, VectorizationRemarks) {
  // a[i * n + j] still moves by one element per step of j, so the triangular nest gets no stride
  // remark. The inner loop of 8 iterations has a fixed count and gets nothing. The loops with a
  // call or a break contain b[2 * i] as well, yet stay silent, as something else already prevents
  // vectorization. In the Fortran row a(1, i) jumps a whole column per iteration, unlike a(i, 1).
  runCases(
      {
          {"fires: strided, conditional, indirect, triangular; silent: unit stride, constant "
           "inner trip count, a subscript that is not linear",
           "a.c",
           "void r(double *a, const double *b, const int *k, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = b[2 * i];\n"
           "  for (int i = 0; i < n; i++)\n    if (a[i] < 0)\n      a[i] = 0;\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = b[k[i]];\n"
           "  for (int i = 0; i < n; i++)\n    for (int j = i + 1; j < n; j++)\n"
           "      a[i * n + j] = 0;\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = b[i];\n"
           "  for (int i = 0; i < n; i++)\n    for (int j = 0; j < 8; j++)\n"
           "      a[i * 8 + j] = 1;\n}\n",
           {"RMK010 2", "RMK012 4", "RMK014 7", "RMK013 10"}},
          {"silent: a loop with a call or an early exit", "a.c",
           "void g(double);\nvoid r(double *a, const double *b, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    g(b[2 * i]);\n"
           "  for (int i = 0; i < n; i++) {\n    if (b[i] < 0)\n      break;\n"
           "    a[i] = b[2 * i];\n  }\n}\n",
           {}},
          {"fires: Fortran row walk, triangular gather; silent: column walk", "a.f90",
           "subroutine r(a, b, k, n)\n  integer, intent(in) :: n, k(n)\n"
           "  real, intent(inout) :: a(n, n)\n  real, intent(in) :: b(n)\n  integer :: i, j\n"
           "  do j = 1, n\n    do i = j, n\n      a(i, j) = b(k(i))\n    end do\n  end do\n"
           "  do i = 1, n\n    a(1, i) = b(i)\n  end do\n  do i = 1, n\n    a(i, 1) = b(i)\n"
           "  end do\nend subroutine\n",
           {"RMK013 7", "RMK014 7", "RMK010 11"}},
      },
      {82, 83, 84, 85});
}

TEST(LoopChecks, CompilerFlagRemarks) {
  struct FlagCase {
    // Replaces the default -fopenmp of loopChecksOf, so the command line holds exactly these
    // options besides the compiler, -c and the file name.
    std::vector<std::string> Flags;
    std::vector<std::string> Expected;
  };
  const char *Source = "void f(double *a, int n) {\n  for (int i = 0; i < n; i++)\n    a[i] = 0;\n}\n";
  // Options are read as the compiler reads them, the later one winning. "-O3 -O1" ends at -O1 and
  // is reported; "-Ofast -O2" ends at -O2, which also takes back the fast math of -Ofast;
  // -fno-fast-math cancels the -ffast-math before it. With no level given at all there is no
  // remark. "-O1 -funsafe-math-optimizations" earns both.
  for (const FlagCase &K : std::vector<FlagCase>{
           {{}, {}},
           {{"-O0", "-g"}, {"RMK015 1"}},
           {{"-O3", "-O1"}, {"RMK015 1"}},
           {{"-O2"}, {}},
           {{"-Os"}, {}},
           {{"-Ofast"}, {"RMK016 1"}},
           {{"-O3", "-ffast-math"}, {"RMK016 1"}},
           {{"-O2", "-ffast-math", "-fno-fast-math"}, {}},
           {{"-Ofast", "-O2"}, {}},
           {{"-O1", "-funsafe-math-optimizations"}, {"RMK015 1", "RMK016 1"}},
       }) {
    // The flags joined with spaces serve as the failure message, since these cases have no title.
    // For the first case it is empty.
    std::string Shown;
    for (const std::string &F : K.Flags)
      Shown += F + " ";
    EXPECT_EQ(loopChecksOf(Source, "a.c", {86, 87}, K.Flags), K.Expected) << Shown;
  }
  // The same through gfortran, with a subroutine that has no loop at all: the remarks must come
  // even when there is nothing in the file to parallelize.
  EXPECT_EQ(loopChecksOf("subroutine s\nend subroutine\n", "a.f90", {86, 87}, {"-O0", "-ffast-math"}),
            (std::vector<std::string>{"RMK015 1", "RMK016 1"}));
}

} // namespace
