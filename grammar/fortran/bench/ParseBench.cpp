//===- ParseBench.cpp - Parsing speed of the Fortran grammar ------------===//
//
// Parses a generated free-form source of about 10 MB (modules of procedures
// with declarations, loops, conditionals, continuation lines and comments)
// and reports the throughput as bytes per second. Not run by ctest:
//   build/bin/fortran-parse-bench
//
//===----------------------------------------------------------------------===//

#include "tree-sitter-fortran.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr size_t TargetSize = 10u << 20;
constexpr unsigned ProceduresPerModule = 100;

void appendProcedure(llvm::raw_ostream &OS, unsigned N) {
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

std::string generateSource() {
  std::string Source;
  llvm::raw_string_ostream OS(Source);
  for (unsigned Module = 0; Source.size() < TargetSize; ++Module) {
    OS << llvm::formatv("module bench_{0}\n  implicit none\ncontains\n",
                        Module);
    for (unsigned P = 0; P < ProceduresPerModule; ++P)
      appendProcedure(OS, Module * ProceduresPerModule + P);
    OS << llvm::formatv("end module bench_{0}\n", Module);
  }
  return Source;
}

void BM_ParseFreeForm(benchmark::State &State) {
  static const std::string Source = generateSource();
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

BENCHMARK(BM_ParseFreeForm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
