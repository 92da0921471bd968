//===- CorpusMain.cpp - Run corpus files of Fortran parse cases ---------===//
//
// fortran-corpus [--filter TEXT] PATH...
// fortran-corpus --parse FILE [--positions]
//
// Parses the input of every case in the given corpus files (a folder stands
// for every *.txt file below it), prints each tree with TreePrinter and
// compares it with the expected tree. Prints the first differing lines of
// every failing case and a summary line "N passed, N failed"; the exit status
// is 1 when a case failed or a file could not be read. With --parse it prints
// the tree of one Fortran file instead (TALVO_TS_MACRO_IDS applies as set).
//
//===----------------------------------------------------------------------===//

#include "grammar/fortran/test/CorpusFile.h"
#include "grammar/fortran/test/TreePrinter.h"
#include "grammar/fortran/test/TreeText.h"

#include "tree-sitter-fortran.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/WithColor.h"
#include "llvm/Support/raw_ostream.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace llvm;
using namespace talvo::grammar;

namespace {

constexpr const char *MacroVariable = "TALVO_TS_MACRO_IDS";

struct Totals {
  unsigned Passed = 0;
  unsigned Failed = 0;
  bool ReadError = false;
};

// Collects the corpus files named by a path: the file itself, or every
// *.txt file below a folder, in name order.
void collectFiles(StringRef Path, std::vector<std::string> &Files,
                  Totals &T) {
  if (!sys::fs::is_directory(Path)) {
    Files.push_back(Path.str());
    return;
  }
  std::vector<std::string> Found;
  std::error_code EC;
  for (sys::fs::recursive_directory_iterator It(Path, EC), End;
       It != End && !EC; It.increment(EC))
    if (sys::path::extension(It->path()) == ".txt" &&
        !sys::fs::is_directory(It->path()))
      Found.push_back(It->path());
  if (EC) {
    WithColor::error() << Path << ": " << EC.message() << '\n';
    T.ReadError = true;
  }
  std::sort(Found.begin(), Found.end());
  Files.insert(Files.end(), Found.begin(), Found.end());
}

std::string parseAndPrint(TSParser *Parser, const CorpusCase &Case,
                          bool &HasError) {
  // The scanner reads the variable when the parse creates it.
  if (Case.MacroIdentifiers)
    setenv(MacroVariable, Case.MacroIdentifiers->c_str(), 1);
  else
    unsetenv(MacroVariable);
  TSTree *Tree = ts_parser_parse_string(Parser, nullptr, Case.Input.data(),
                                        Case.Input.size());
  unsetenv(MacroVariable);
  TSNode Root = ts_tree_root_node(Tree);
  HasError = hasSyntaxError(Root);
  TreePrintOptions Options;
  Options.Positions = Case.Positions;
  std::string Printed = printTree(Root, Options);
  ts_tree_delete(Tree);
  return Printed;
}

// Shows the first differing line of two laid-out trees with a little context,
// in the manner of a unified diff.
void printFirstDifference(raw_ostream &OS, StringRef Expected,
                          StringRef Actual) {
  SmallVector<StringRef, 0> E, A;
  Expected.split(E, '\n');
  Actual.split(A, '\n');
  size_t First = 0;
  while (First < E.size() && First < A.size() && E[First] == A[First])
    ++First;
  constexpr size_t Context = 3;
  size_t From = First > Context ? First - Context : 0;
  OS << "  --- expected\n  +++ actual\n";
  OS << formatv("  @@ line {0} @@\n", First + 1);
  for (size_t I = From; I < First; ++I)
    OS << "    " << E[I] << '\n';
  for (size_t I = First; I < std::min(E.size(), First + Context); ++I)
    OS << "  - " << E[I] << '\n';
  for (size_t I = First; I < std::min(A.size(), First + Context); ++I)
    OS << "  + " << A[I] << '\n';
}

void runCase(TSParser *Parser, StringRef File, const CorpusCase &Case,
             Totals &T) {
  bool HasError = false;
  std::string Actual = parseAndPrint(Parser, Case, HasError);
  std::string Failure;
  std::string Expected;
  bool CompareTrees = !StringRef(Case.ExpectedTree).trim().empty();
  if (CompareTrees) {
    auto Laid = layoutTreeText(Case.ExpectedTree);
    if (!Laid) {
      Failure = "expected tree: " + toString(Laid.takeError());
      CompareTrees = false;
    } else {
      Expected = std::move(*Laid);
    }
  }
  if (Failure.empty() && Case.ExpectError && !HasError)
    Failure = "expected an ERROR or MISSING node, the tree has none";
  bool TreesDiffer = CompareTrees && Expected != Actual;

  if (Failure.empty() && !TreesDiffer) {
    ++T.Passed;
    return;
  }
  ++T.Failed;
  outs() << formatv("FAIL: {0}:{1}: {2}\n", File, Case.Line, Case.Name);
  if (!Failure.empty())
    outs() << "  " << Failure << '\n';
  if (TreesDiffer)
    printFirstDifference(outs(), Expected, Actual);
  if (!CompareTrees)
    outs() << "  tree:\n" << Actual << '\n';
}

void runFile(TSParser *Parser, StringRef File, StringRef Filter, Totals &T) {
  auto Buffer = MemoryBuffer::getFile(File, /*IsText=*/false,
                                      /*RequiresNullTerminator=*/false);
  if (!Buffer) {
    WithColor::error() << File << ": " << Buffer.getError().message() << '\n';
    T.ReadError = true;
    return;
  }
  auto Cases = parseCorpus((*Buffer)->getBuffer());
  if (!Cases) {
    WithColor::error() << File << ": " << toString(Cases.takeError()) << '\n';
    T.ReadError = true;
    return;
  }
  for (const CorpusCase &Case : *Cases)
    if (Filter.empty() || StringRef(Case.Name).contains(Filter))
      runCase(Parser, File, Case, T);
}

// Prints the tree of one source file, for writing expected trees.
int printFileTree(TSParser *Parser, StringRef File, bool Positions) {
  auto Buffer = MemoryBuffer::getFile(File, /*IsText=*/false,
                                      /*RequiresNullTerminator=*/false);
  if (!Buffer) {
    WithColor::error() << File << ": " << Buffer.getError().message() << '\n';
    return 1;
  }
  StringRef Text = (*Buffer)->getBuffer();
  TSTree *Tree =
      ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
  TreePrintOptions Options;
  Options.Positions = Positions;
  outs() << printTree(ts_tree_root_node(Tree), Options) << '\n';
  ts_tree_delete(Tree);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> Files;
  Totals T;
  StringRef Filter;
  StringRef ParseFile;
  bool Positions = false;
  for (int I = 1; I < argc; ++I) {
    StringRef Arg = argv[I];
    if (Arg == "--filter" && I + 1 < argc) {
      Filter = argv[++I];
    } else if (Arg == "--parse" && I + 1 < argc) {
      ParseFile = argv[++I];
    } else if (Arg == "--positions") {
      Positions = true;
    } else if (Arg == "--help" || Arg == "-h") {
      outs() << "usage: fortran-corpus [--filter TEXT] PATH...\n"
                "       fortran-corpus --parse FILE [--positions]\n"
                "Runs the parse cases of corpus files; a folder stands for "
                "every *.txt file below it.\n";
      return 0;
    } else if (Arg.starts_with("-")) {
      WithColor::error() << "unknown option '" << Arg << "'\n";
      return 2;
    } else {
      collectFiles(Arg, Files, T);
    }
  }
  if (ParseFile.empty() && Files.empty() && !T.ReadError) {
    WithColor::error() << "no corpus file given\n";
    return 2;
  }

  TSParser *Parser = ts_parser_new();
  if (!ts_parser_set_language(Parser, tree_sitter_fortran())) {
    WithColor::error() << "the parser refuses the Fortran language\n";
    return 1;
  }
  if (!ParseFile.empty()) {
    int Status = printFileTree(Parser, ParseFile, Positions);
    ts_parser_delete(Parser);
    return Status;
  }
  for (const std::string &File : Files)
    runFile(Parser, File, Filter, T);
  ts_parser_delete(Parser);

  outs() << formatv("{0} passed, {1} failed\n", T.Passed, T.Failed);
  return T.Failed > 0 || T.ReadError ? 1 : 0;
}
