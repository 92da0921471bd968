//===- ParseBench.cpp - Parsing speed of the Fortran grammar ------------===//
//
// Parses two generated free-form sources of about 10 MB each and reports the
// throughput as bytes per second. Not run by ctest:
//   build/bin/fortran-parse-bench
//
// - Uniform: modules of one procedure repeated with new names (declarations,
//   a loop, a conditional, one continuation line and one comment).
// - RealLooking: modules shaped like scientific code: use statements,
//   derived types with type-bound procedures, parameters and declarations
//   with mixed attributes, nested loops and conditionals, select case, calls
//   with keyword arguments, array sections, allocate, output statements,
//   whole-line and trailing comments and continued lines. Procedures are
//   picked from several shapes by a fixed pseudo-random sequence, so the
//   input is the same on every run.
// - RealLookingFiles: the RealLooking input cut into one file per module
//   (about 100 KB each), parsed one after the other by one parser, as the
//   formatter meets a code base; one 10 MB tree costs far more memory than
//   a file's.
//
//===----------------------------------------------------------------------===//

#include "tree-sitter-fortran.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t TargetSize = 10u << 20;
constexpr unsigned ProceduresPerModule = 100;

// --- Uniform input ---------------------------------------------------------

void appendUniformProcedure(llvm::raw_ostream &OS, unsigned N) {
  OS << llvm::formatv(R"(  subroutine compute_{0}(a, b, n)
    integer, intent(in) :: n
    real(kind=8), intent(inout) :: a(n), b(n)
    integer :: i
    ! scale the positive entries, damp the others
    do i = 1, n
      if (a(i) > 0.0d0 .and. b(i) /= 0) then
        a(i) = a(i) * 2.5d0 + b(i)**2 - &
               sqrt(abs(b(i)))
      else
        b(i) = max(a(i), -1.0d0) / (1 + i)
      end if
    end do
    call helper_{0}(a, n)
  end subroutine compute_{0}

)",
                      N);
}

std::string generateUniformSource() {
  std::string Source;
  llvm::raw_string_ostream OS(Source);
  for (unsigned Module = 0; Source.size() < TargetSize; ++Module) {
    OS << llvm::formatv("module bench_{0}\n  implicit none\ncontains\n",
                        Module);
    for (unsigned P = 0; P < ProceduresPerModule; ++P)
      appendUniformProcedure(OS, Module * ProceduresPerModule + P);
    OS << llvm::formatv("end module bench_{0}\n", Module);
  }
  return Source;
}

// --- Real-looking input ----------------------------------------------------

// A fixed linear congruential sequence: the same input on every run.
class Sequence {
public:
  unsigned next(unsigned Bound) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return unsigned(State >> 33) % Bound;
  }

private:
  uint64_t State = 0x2545F4914F6CDD1Dull;
};

const char *const FieldNames[] = {"rho", "vel", "pres", "temp", "flux",
                                  "grad", "work", "coef"};

void appendKernel(llvm::raw_ostream &OS, unsigned N, Sequence &Seq) {
  const char *F = FieldNames[Seq.next(8)];
  const char *G = FieldNames[Seq.next(8)];
  OS << llvm::formatv(R"(
  !> Advances {1} by one step of the explicit scheme on the interior
  !! points; boundary values are left to apply_boundary_{0}.
  subroutine advance_{0}(grid, {1}, {2}, dt, nsteps, info)
    type(grid_t), intent(in) :: grid
    real(dp), dimension(:, :), intent(inout) :: {1}
    real(dp), intent(in) :: {2}(grid%nx, grid%ny), dt
    integer, intent(in) :: nsteps
    integer, optional, intent(out) :: info
    real(dp), allocatable :: tmp(:, :)
    real(dp) :: lambda, residual  ! stability number, update norm
    integer :: i, j, step, ierr

    lambda = dt / (grid%dx * grid%dx)
    if (lambda > 0.5_dp) then
      write (error_unit, '(a, es12.4)') 'advance_{0}: unstable, lambda = ', &
        lambda
      if (present(info)) info = -1
      return
    end if
    allocate (tmp(grid%nx, grid%ny), stat=ierr)
    if (ierr /= 0) error stop 'advance_{0}: out of memory'

    time_loop: do step = 1, nsteps
      tmp = {1}
      do j = 2, grid%ny - 1
        do i = 2, grid%nx - 1
          ! five-point stencil
          {1}(i, j) = tmp(i, j) + lambda * (tmp(i + 1, j) + tmp(i - 1, j) &
                      + tmp(i, j + 1) + tmp(i, j - 1) - 4.0_dp * tmp(i, j)) &
                      - dt * {2}(i, j)
        end do
      end do
      residual = maxval(abs({1}(2:grid%nx - 1, 2:grid%ny - 1) &
                            - tmp(2:grid%nx - 1, 2:grid%ny - 1)))
      if (residual < tolerance) exit time_loop
    end do time_loop

    call apply_boundary_{0}(grid, {1}, kind=BOUNDARY_PERIODIC)
    deallocate (tmp)
    if (present(info)) info = step
  end subroutine advance_{0}
)",
                      N, F, G);
}

void appendFunction(llvm::raw_ostream &OS, unsigned N, Sequence &Seq) {
  const char *F = FieldNames[Seq.next(8)];
  OS << llvm::formatv(R"(
  pure function norm_{0}(n, {1}, weights) result(total)
    integer, intent(in) :: n
    real(dp), intent(in) :: {1}(n)
    real(dp), intent(in), optional :: weights(n)
    real(dp) :: total
    integer :: k

    total = 0.0_dp
    if (present(weights)) then
      do k = 1, n
        total = total + weights(k) * {1}(k)**2
      end do
    else
      total = sum({1}(1:n)**2)
    end if
    total = sqrt(total / real(max(n, 1), dp))
  end function norm_{0}
)",
                      N, F);
}

void appendDispatch(llvm::raw_ostream &OS, unsigned N, Sequence &Seq) {
  unsigned Cases = 3 + Seq.next(4);
  OS << llvm::formatv(R"(
  subroutine dispatch_{0}(state, mode, verbose)
    class(solver_t), intent(inout) :: state
    character(len=*), intent(in) :: mode
    logical, intent(in) :: verbose
    character(len=64) :: message
    integer :: code

    select case (trim(mode))
)",
                      N);
  for (unsigned C = 0; C < Cases; ++C)
    OS << llvm::formatv(R"(    case ('mode_{0}')
      code = {0}
      call state%run(code, tolerance=1.0e-{1}_dp, &
                     max_iterations={2})
)",
                        C, 6 + C, 100 * (C + 1));
  OS << llvm::formatv(R"(    case default
      code = -1
      message = 'dispatch_{0}: unknown mode ' // trim(mode)
      call report_error(message)
    end select
    if (verbose) print '(a, i0)', 'dispatch_{0}: code ', code
  end subroutine dispatch_{0}
)",
                      N);
}

void appendRealLookingModule(llvm::raw_ostream &OS, unsigned Module,
                             Sequence &Seq) {
  OS << llvm::formatv(R"(!=============================================================================
! Module solver_{0}: explicit diffusion kernels on a structured grid.
!=============================================================================
module solver_{0}
  use, intrinsic :: iso_fortran_env, only: dp => real64, error_unit
  use grid_types, only: grid_t, BOUNDARY_PERIODIC
  implicit none
  private
  public :: solver_t, tolerance

  real(dp), parameter :: tolerance = 1.0e-10_dp
  integer, parameter :: max_levels = 8, default_order = 2

  type, public :: solver_t
    integer :: order = default_order
    real(dp), allocatable :: coefficients(:)
    character(len=32) :: name = 'solver_{0}'
  contains
    procedure :: run => run_solver
    procedure, nopass :: describe
  end type solver_t

contains
)",
                      Module);
  for (unsigned P = 0; P < ProceduresPerModule; ++P) {
    unsigned N = Module * ProceduresPerModule + P;
    switch (Seq.next(3)) {
    case 0:
      appendKernel(OS, N, Seq);
      break;
    case 1:
      appendFunction(OS, N, Seq);
      break;
    default:
      appendDispatch(OS, N, Seq);
      break;
    }
  }
  OS << llvm::formatv("\nend module solver_{0}\n\n", Module);
}

std::string generateRealLookingSource() {
  std::string Source;
  llvm::raw_string_ostream OS(Source);
  Sequence Seq;
  for (unsigned Module = 0; Source.size() < TargetSize; ++Module)
    appendRealLookingModule(OS, Module, Seq);
  return Source;
}

// --- Benchmarks ------------------------------------------------------------

void parseRepeatedly(benchmark::State &State, const std::string &Source) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  // One untimed parse first: the first parse of a process also pays for
  // mapping the parse tables and growing the heap.
  ts_tree_delete(ts_parser_parse_string(Parser, nullptr, Source.data(),
                                        Source.size()));
  bool HasError = false;
  for (auto _ : State) {
    TSTree *Tree = ts_parser_parse_string(Parser, nullptr, Source.data(),
                                          Source.size());
    HasError = ts_node_has_error(ts_tree_root_node(Tree));
    ts_tree_delete(Tree);
  }
  ts_parser_delete(Parser);
  State.SetBytesProcessed(int64_t(State.iterations()) * Source.size());
  State.counters["MB"] = double(Source.size()) / 1e6;
  State.counters["errors"] = HasError ? 1 : 0;
}

// Splits a generated source into its modules: one file per module, the way
// the formatter and the engine meet real code.
std::vector<std::string_view> splitModules(const std::string &Source,
                                           llvm::StringRef Banner) {
  std::vector<std::string_view> Files;
  llvm::StringRef Rest(Source);
  while (!Rest.empty()) {
    size_t Next = Rest.find(Banner, Banner.size());
    if (Next == llvm::StringRef::npos)
      Next = Rest.size();
    Files.emplace_back(Rest.data(), Next);
    Rest = Rest.drop_front(Next);
  }
  return Files;
}

void parseFilesRepeatedly(benchmark::State &State,
                          const std::vector<std::string_view> &Files) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  bool HasError = false;
  size_t Bytes = 0;
  for (auto _ : State) {
    for (std::string_view File : Files) {
      TSTree *Tree = ts_parser_parse_string(Parser, nullptr, File.data(),
                                            File.size());
      HasError |= ts_node_has_error(ts_tree_root_node(Tree));
      ts_tree_delete(Tree);
      Bytes += File.size();
    }
  }
  ts_parser_delete(Parser);
  State.SetBytesProcessed(int64_t(Bytes));
  State.counters["files"] = double(Files.size());
  State.counters["errors"] = HasError ? 1 : 0;
}

void BM_ParseFreeForm(benchmark::State &State) {
  static const std::string Source = generateUniformSource();
  parseRepeatedly(State, Source);
}

void BM_ParseRealLooking(benchmark::State &State) {
  static const std::string Source = generateRealLookingSource();
  parseRepeatedly(State, Source);
}

void BM_ParseRealLookingFiles(benchmark::State &State) {
  static const std::string Source = generateRealLookingSource();
  static const auto Files = splitModules(
      Source, "!=============================================================================\n! Module");
  parseFilesRepeatedly(State, Files);
}

BENCHMARK(BM_ParseFreeForm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseRealLooking)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseRealLookingFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
