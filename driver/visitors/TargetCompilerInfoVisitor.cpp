/*
 * Collects, invocation by invocation, the target compiler and its optimization flags, then reports
 * them in one go. enterInvocation stores each compiler lookup and groups flags by compiler, giving
 * each of its two warnings at most once. printReport must run after that collection, since it
 * reads only what was stored; it also clears verdict when a compiler problem is fatal.
 * printOptimizationFlags turns the entries of one compiler into the rest of a report line.
 */
#include "driver/visitors/TargetCompilerInfoVisitor.h"

#include "compilers/CompilerFlags.h"
#include "compilers/TargetCompilerCache.h"
#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/EngineStrings.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/FormatVariadic.h"

namespace talvo {

namespace {

/// The kinds whose optimization flags the library cannot tell.
bool hasUndetectableFlags(SupportedCompilerKind Kind) {
  // Works on the numeric value, so adding or reordering kinds in the enum can change which ones
  // fall under this test.
  auto Value = static_cast<int32_t>(Kind);
  return Value == 0 || Value >= 17;
}

// Lets callers write their text unconditionally; without the Warnings flag it goes to nullStream.
// The cast gives both branches of the conditional the same type.
llvm::raw_ostream &warningStream(OutputStreams &Streams) {
  return (Streams.flags & Warnings) ? Streams.beginWarning()
                                    : static_cast<llvm::raw_ostream &>(
                                          Streams.nullStream);
}

} // namespace

VisitResult
TargetCompilerInfoVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  TargetCompilerLookup Lookup = getInvocationCompiler(*compilers, Invocation);
  // Stored before any early return, so that printReport also sees lookups that failed.
  lookups.push_back(Lookup);
  if (Lookup.hasProblem || !Lookup.info || unsupportedWarned)
    return VisitResult::SkipChildren;
  if (hasUndetectableFlags(Lookup.info->kind)) {
    warningStream(*streams)
        << "Target compiler not fully supported and optimization flags can "
           "not be detected. The loops' vectorization statuses will not be "
           "reported correctly.\n";
    unsupportedWarned = true;
    return VisitResult::SkipChildren;
  }
  std::vector<std::string> Flags =
      takeEngineStringList(libzq_Invocation_getOptimizationFlags(
                               Invocation, static_cast<int>(Lookup.info->kind)))
          .value_or(std::vector<std::string>());
  // Must be taken before the flags are moved into the map, since the moved-from vector no longer
  // tells.
  bool Empty = Flags.empty();
  // Keyed by the address of the compiler info, so invocations that share a compiler add to one
  // list, in visiting order.
  compilerFlags[Lookup.info].push_back(
      {static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation)),
       std::move(Flags)});
  if (!noFlagsWarned && Empty) {
    warningStream(*streams)
        << "Compiler optimization flags not provided. The loops\u2019 "
           "vectorization statuses will not be reported correctly. For "
           "correct results, please provide optimization flags, through the "
           "command line, compilation database or .json configuration "
           "file.\n";
    noFlagsWarned = true;
  }
  return VisitResult::SkipChildren;
}

void TargetCompilerInfoVisitor::printReport(bool ForRewriting) {
  llvm::raw_ostream &Log = streams->log;
  llvm::DenseSet<llvm::hash_code> Seen;
  bool First = true;
  for (const TargetCompilerLookup &Lookup : lookups) {
    bool Problem = Lookup.hasProblem || !Lookup.info;
    llvm::StringRef Path = Problem ? llvm::StringRef(Lookup.path)
                                   : llvm::StringRef(Lookup.info->path);
    // Language and path together identify a report entry: many C files of one compiler give one
    // entry, while the same path used for C and for Fortran gives two.
    if (!Seen.insert(llvm::hash_combine(static_cast<int>(Lookup.language),
                                        Path))
             .second)
      continue;
    if (First)
      Log << "\n";
    First = false;
    // Called for lookups without a problem as well; a false result marks the problem as fatal, but
    // the loop goes on to report the other compilers.
    if (!Lookup.printProblem(streams->error, /*CheckReport=*/false))
      verdict = false;
    if (Problem)
      continue;
    const TargetCompilerInfo &Info = *Lookup.info;
    Log << llvm::formatv("[{0}] target compiler '{1}', {2}\n"
                         "  Full version name: {3}\n",
                         getSourceLanguageName(Lookup.language), Info.name,
                         Info.version.getAsString(), Info.versionLine);
    auto Entry = compilerFlags.find(&Info);
    // No flags were stored, as happens for a kind whose flags cannot be detected, so the entry
    // ends after the version.
    if (Entry == compilerFlags.end())
      continue;
    Log << "  Optimization flags" << (ForRewriting ? " for rewriting" : "")
        << ":";
    printOptimizationFlags(Entry->second, Log, {});
    // Verification uses the same flags plus the compiler's OpenMP SIMD flag, shown on a line of
    // its own.
    if (ForRewriting) {
      Log << "  Optimization flags for verification:";
      printOptimizationFlags(Entry->second, Log,
                             {getOpenMPSimdFlag(Info.kind).str()});
    }
  }
}

void printOptimizationFlags(llvm::ArrayRef<LanguageFlags> Entries,
                            llvm::raw_ostream &OS,
                            llvm::ArrayRef<std::string> Extra) {
  // An empty list of entries also passes this test. With Extra given the message is skipped,
  // because there is something to print anyway.
  if (Extra.empty() && llvm::all_of(Entries, [](const LanguageFlags &E) {
        return E.flags.empty();
      })) {
    OS << " << No optimization flags were found >>\n";
    return;
  }
  std::vector<std::string> None;
  const std::vector<std::string> &Flags =
      Entries.empty() ? None : Entries.front().flags;
  // The comparison is between whole lists, so "-O2 -g" and "-g -O2" count as different. Entries in
  // another language than the first are not compared.
  if (!Entries.empty())
    for (const LanguageFlags &Entry : Entries.drop_front())
      if (Entry.language == Entries.front().language && Entry.flags != Flags) {
        OS << " different optimization flags are being used for different "
              "files. Take a look at the compile commands DB file to see all "
              "the flags.\n";
        return;
      }
  // Each flag is written once, at its first position: "-O3 -O3 -g" followed by an extra "-g" gives
  // "-O3 -g". Words only refers to strings in Flags and Extra, which outlive the join.
  llvm::StringSet<> Written;
  llvm::SmallVector<llvm::StringRef, 8> Words;
  for (llvm::ArrayRef<std::string> List : {llvm::ArrayRef<std::string>(Flags), Extra})
    for (const std::string &Flag : List)
      if (!Flag.empty() && Written.insert(Flag).second)
        Words.push_back(Flag);
  if (!Words.empty())
    OS << " " << llvm::join(Words, " ");
  OS << "\n";
}

} // namespace talvo
