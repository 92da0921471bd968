#include "format/command/FormatCommand.h"

#include "format/command/DurationFormatAdapter.h"
#include "format/command/FileFormatting.h"
#include "format/run/FormatCommandOptions.h"
#include "format/run/FormatMessageStreams.h"
#include "format/files/InputCollection.h"
#include "format/files/SafeFileWriter.h"
#include "support/NumberPluralizeAdapter.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/ThreadPool.h"
#include "llvm/Support/Threading.h"

#include <chrono>
#include <future>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace llvm;

namespace talvo::format {
namespace {

/// At most this many worker threads, whatever --jobs asks for.
constexpr uint64_t MaxJobs = 1024;

unsigned chooseThreadCount(uint64_t Jobs, size_t Tasks) {
  uint64_t Count = Jobs ? Jobs : hardware_concurrency().compute_thread_count();
  Count = std::min<uint64_t>({Count, MaxJobs, std::max<size_t>(Tasks, 1)});
  return static_cast<unsigned>(std::max<uint64_t>(Count, 1));
}

/// One task: a fault inside it is reported and counted; the others go on.
FileResult runTask(const FormatInput &Input, FormatMessageStreams &Streams,
                   const FormatCommandOptions &Options) {
  try {
    return formatOneFile(Input.path, Input.kind, Streams, Options);
  } catch (const std::exception &E) {
    LockedMessageStream(Streams).error()
        << "Can't format file '" << Input.path << "': " << E.what() << '\n';
  } catch (...) {
    LockedMessageStream(Streams).error()
        << "Can't format file '" << Input.path << "': internal error\n";
  }
  return ErrorType::Failed;
}

/// Formatting a file allocates and frees many small blocks; by default the
/// allocator hands freed memory back to the system after each file and
/// takes it again for the next, a page fault per page. Keep what a file
/// freed for the next one (up to a bound), and grow the heap in larger
/// steps.
void keepFreedMemoryBetweenFiles() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 8 << 20);
#endif
}

/// The files the run may write: each input, or the one output file.
std::vector<std::string> writeTargets(ArrayRef<FormatInput> Inputs,
                                      const FormatCommandOptions &Options) {
  if (Options.outputFile)
    return {*Options.outputFile};
  std::vector<std::string> Targets;
  Targets.reserve(Inputs.size());
  for (const FormatInput &Input : Inputs)
    Targets.push_back(Input.path);
  return Targets;
}

} // namespace

int formatCommandMain(ArrayRef<const char *> Args, ColorMode Colors) {
  StringRef ProgramName = Args.empty() ? "talvo-format" : Args.front();
  ArrayRef<const char *> Words = Args.empty() ? Args : Args.drop_front();
  FormatMessageStreams Streams(ProgramName, Colors, outs(), errs());

  std::variant<int, FormatCommandOptions> Parsed =
      parseFormatArguments(Words, Streams);
  if (int *Status = std::get_if<int>(&Parsed))
    return *Status;
  const FormatCommandOptions &Options = std::get<FormatCommandOptions>(Parsed);

  auto Start = std::chrono::steady_clock::now();
  keepFreedMemoryBetweenFiles();
  // Every input is checked before any file is written.
  std::optional<std::vector<FormatInput>> Inputs =
      collectFormatInputs(Options.inputs, Streams);
  if (!Inputs)
    return 1;
  recoverInterruptedWrites(writeTargets(*Inputs, Options),
                           [&](const Twine &Message) {
                             LockedMessageStream(Streams).warning()
                                 << Message << '\n';
                           });

  Stats Totals;
  bool AnyFailed = false;
  // The replaced files are synced in batches, each file put in place once
  // its batch's data are on disk.
  DeferredReplacements Deferred(
      [&](const std::string &Path, const WriteFailure &Failure) {
        reportWriteFailure(Streams, Path, Failure);
      });
  FormatCommandOptions RunOptions = Options;
  RunOptions.deferredReplacements = &Deferred;
  {
    StdThreadPool Pool(hardware_concurrency(
        chooseThreadCount(Options.jobs, Inputs->size())));
    std::vector<std::shared_future<FileResult>> Results;
    Results.reserve(Inputs->size());
    for (const FormatInput &Input : *Inputs)
      Results.push_back(Pool.async([&Input, &Streams, &RunOptions] {
        return runTask(Input, Streams, RunOptions);
      }));
    // Wait for the pool before reading any result: reading a result whose
    // task has not started would run it on this thread, next to the
    // workers, and -j1 would no longer format one file at a time in queue
    // order.
    Pool.wait();
    Deferred.flush();
    AnyFailed = Deferred.anyFailed();
    for (auto &Future : Results) {
      const FileResult &Result = Future.get();
      if (const Stats *S = std::get_if<Stats>(&Result)) {
        Totals.issues += S->issues;
        Totals.fixed += S->fixed;
        Totals.errors += S->errors;
        Totals.formatted += S->formatted;
        Totals.parsed += 1 + S->parsed;
      } else if (std::get<ErrorType>(Result) == ErrorType::Failed) {
        AnyFailed = true;
        ++Totals.errors;
        ++Totals.parsed;
      }
    }
  }
  Duration Elapsed = std::chrono::duration_cast<Duration>(
      std::chrono::steady_clock::now() - Start);

  {
    LockedMessageStream Locked(Streams);
    raw_ostream &OS =
        Locked.isVerbose() ? Locked.err() : static_cast<raw_ostream &>(Locked.null());
    Locked.prefixed(OS, raw_ostream::BLUE, "info")
        << formatv("{0}, {1}, {2} ({3} fixed) in {4}\n",
                   NumberPluralizeAdapter(Totals.parsed, "parsed file"),
                   NumberPluralizeAdapter(Totals.formatted, "formatted file"),
                   NumberPluralizeAdapter(Totals.issues,
                                          "detected formatting issue"),
                   Totals.fixed, DurationFormatAdapter(Elapsed, Options.testable));
  }
  // Any file that could not be formatted, refused for its syntax errors
  // included, fails the run: a pipeline must not take it for formatted.
  bool Failed = AnyFailed || Totals.errors != 0;
  return Failed ? 1 : 0;
}

} // namespace talvo::format
