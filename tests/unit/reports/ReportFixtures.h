// Check records and a Tool built by the report tests.
#ifndef TALVO_TESTS_REPORTS_REPORTFIXTURES_H
#define TALVO_TESTS_REPORTS_REPORTFIXTURES_H

#include "checks/CheckCatalogue.h"
#include "cli/ParsedArguments.h"
#include "cli/Tool.h"
#include "reports/ChecksReportWriter.h"
#include "results/CheckRecord.h"
#include "../runtime/TempFiles.h"

#include <cstdlib>
#include <memory>
#include "support/PathCompare.h"

#include "zq/Checks.h"

namespace talvo::testutil {

// Each position's path, as spelled in the position, is the key of its absolute path, so two
// positions in one file share an entry. The positions keep their order.
inline CheckRecord makeRecord(ZQCheckID Id,
                              std::vector<FilePosition> Positions) {
  CheckRecord Record;
  Record.checkId = Id;
  Record.title = getCheckTitle(Id);
  for (const FilePosition &Position : Positions)
    Record.absolutePaths[Position.getPath()] =
        makeAbsolutePath(Position.getPath());
  Record.positions.assign(Positions.begin(), Positions.end());
  return Record;
}

/// A Tool for "talvo checks <Words>" whose metrics stay in a test folder.
class ToolFixture {
public:
  // Words holds what follows "talvo checks"; the option table parses them under the visibility
  // mask of that subcommand.
  ToolFixture(std::vector<const char *> Words, uint32_t Flags,
              bool ChecksVerbose = false) {
    // Set before the Tool is built further down; the 1 makes it replace a value already in the
    // environment.
    setenv("XDG_DATA_HOME", Data.path().c_str(), 1);
    ArgumentVector Vector;
    Vector.ToolWords.assign(Words.begin(), Words.end());
    unsigned MissingIndex = 0, MissingCount = 0;
    llvm::opt::InputArgList Args = getOptionTable().ParseArgs(
        Words, MissingIndex, MissingCount,
        llvm::opt::Visibility(getVisibilityMask(Subcommand::Checks)));
    ParsedArguments Parsed(std::make_unique<ParsedArgumentsData>(
        Subcommand::Checks, "talvo", std::move(Vector), std::move(Args)));
    EXPECT_TRUE(Parsed.data().parseCheckSelection(llvm::nulls()));
    // Both settings are assigned after parsing, so the constructor's arguments win over whatever
    // the words gave.
    Parsed.data().Flags = Flags;
    Parsed.data().ChecksVerbose = ChecksVerbose;
    // The count passed with this array is 2: the closing null is not an argument.
    const char *Argv[] = {"talvo", "checks", nullptr};
    TheTool = std::make_unique<Tool>(2, Argv, llvm::nulls(), llvm::nulls(), std::move(Parsed));
  }

  std::string print(const ChecksReport &Report,
                    const TalvoExecutionStats &Stats) {
    std::string Out;
    llvm::raw_string_ostream OS(Out);
    raw_colored_ostream Console(OS, ColorMode::Never, 2);
    printChecksReportText(Console, Report, Stats, *TheTool);
    return Out;
  }

  // Members are destroyed in reverse order, so the Tool goes before the folder it was pointed at.
  TempDir Data;
  std::unique_ptr<Tool> TheTool;
};

/// The first check whose CWE tags number at least Count.
inline ZQCheckID findCheckWithCwes(unsigned Count) {
  for (ZQCheckID Id = 1; Id <= 87; ++Id) {
    // A null list counts as zero tags. The size is read before the list is disposed of, and
    // disposal comes before the return so that a match does not leak it.
    ZQOpaqueCheckTagList *List = libzq_CheckID_getCWEs(Id);
    unsigned Size = List ? libzq_CheckTagList_size(List) : 0;
    if (List)
      libzq_CheckTagList_dispose(List);
    if (Size >= Count)
      return Id;
  }
  // Identifiers start at 1, so 0 can stand for no match.
  return 0;
}

} // namespace talvo::testutil

#endif
