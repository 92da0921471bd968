// Cost of the checks report writers (text, JSON, SARIF) per check record, on
// synthetic records spread over 200 files; run by hand, not by ctest.
#include "reports/CheckPrinter.h"
#include "reports/ChecksReportWriter.h"
#include "reports/SarifLog.h"
#include "support/ColoredStream.h"

#include "benchmark/benchmark.h"

#include "llvm/Support/raw_ostream.h"

using namespace talvo;

namespace {

ChecksReport makeReport(int Count) {
  ChecksReport Report;
  for (int I = 0; I < Count; ++I) {
    CheckRecord Record;
    Record.checkId = 1 + I % 87;
    Record.title = "A check title of ordinary length for the benchmark";
    std::string Path = "/project/src/module" + std::to_string(I % 200) + "/file.c";
    Record.positions.push_back(FilePosition(Path, "", 10 + I % 500, 3));
    Record.absolutePaths[Path] = Path;
    Record.suggestion = "Consider restructuring this loop";
    Record.autoFixLines.push_back("talvo rewrite --variant omp-for file.c:12");
    Report.checks.push_back(std::move(Record));
  }
  return Report;
}

void BM_TextEntries(benchmark::State &State) {
  ChecksReport Report = makeReport(State.range(0));
  // The pointers refer into Report.checks, which must not change while they are in use.
  std::vector<const CheckRecord *> Records;
  for (const CheckRecord &Record : Report.checks)
    Records.push_back(&Record);
  for (auto _ : State) {
    // The null stream discards its output, so the timing covers formatting without file or
    // terminal writes.
    llvm::raw_null_ostream Null;
    raw_colored_ostream OS(Null, ColorMode::Never, 2);
    printCheckEntries(OS, Records, 0);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_JsonChecks(benchmark::State &State) {
  ChecksReport Report = makeReport(State.range(0));
  for (auto _ : State) {
    llvm::raw_null_ostream Null;
    // A JSON stream holds one top-level value, so each iteration needs a new one. The new Cache
    // likewise keeps source lines from carrying over between iterations.
    llvm::json::OStream JSON(Null, 1);
    SourceLineCache Cache;
    JSON.array([&] { writeCheckJsonArray(Report.checks, JSON, Cache); });
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_SarifLog(benchmark::State &State) {
  ChecksReport Report = makeReport(State.range(0));
  TimeSpan Span;
  // Timed once outside the loop, so each iteration writes the same span.
  Span.start();
  Span.stop();
  for (auto _ : State) {
    llvm::raw_null_ostream Null;
    writeSarifLog(Null, "talvo checks --sarif", Span, {1, 2, 3}, Report.checks,
                  {});
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

} // namespace

// Two sizes ten times apart show whether the cost per record stays level as the report grows; the
// item counts set above turn the times into records per second.
BENCHMARK(BM_TextEntries)->Arg(1000)->Arg(10000);
BENCHMARK(BM_JsonChecks)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SarifLog)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
