#include "results/CheckRecord.h"

#include "checks/CheckCatalogue.h"
#include "cli/Subcommand.h"
#include "results/AutoFixLines.h"
#include "support/EngineStrings.h"
#include "support/PathCompare.h"

#include "zq/CheckEvents.h"
#include "zq/Positions.h"

#include "llvm/Support/FormatVariadic.h"

namespace talvo {

namespace {

bool hasRewriteSuggestion(ZQCheckID Id) { return Id >= 44 && Id <= 51; }

std::optional<std::string> readSuggestion(ZQOpaqueCheck *Check, ZQCheckID Id) {
  if (hasRewriteSuggestion(Id))
    return llvm::formatv("Use '{0}' to automatically optimize the code",
                         getSubcommandName(Subcommand::Rewrite))
        .str();
  return takeEngineString(libzq_Check_getSuggestion(Check));
}

llvm::SmallVector<RelatedCode, 0> readRelatedCodes(ZQOpaqueCheck *Check) {
  llvm::SmallVector<RelatedCode, 0> Codes;
  unsigned NumBlocks = libzq_Check_getNumRelatedCodes(Check);
  for (unsigned I = 0; I < NumBlocks; ++I) {
    ZQOpaqueCheckRelatedCode *Block = libzq_Check_getIthRelatedCode(Check, I);
    RelatedCode Code;
    unsigned NumItems =
        Block ? libzq_CheckRelatedCode_getNumCodeLines(Block) : 0;
    for (unsigned J = 0; J < NumItems; ++J) {
      ZQOpaqueCheckRelatedCodeItem *Item =
          libzq_CheckRelatedCode_getIthCodeLine(Block, J);
      if (!Item)
        continue;
      std::optional<EngineHandle<ZQOpaquePosition>> Handle;
      Handle.emplace(libzq_CheckRelatedCodeItem_getPosition(Item),
                     libzq_Position_dispose);
      std::optional<FilePosition> Position = makeFilePosition(Handle, "");
      if (!Position)
        continue;
      Code.lines.push_back(
          {takeEngineString(libzq_CheckRelatedCodeItem_getTitle(Item)),
           std::move(*Position)});
    }
    if (Block)
      Code.subtitle =
          takeEngineString(libzq_CheckRelatedCode_getSubtitle(Block))
              .value_or("");
    Codes.push_back(std::move(Code));
  }
  return Codes;
}

/// Every position of the check, or nothing when one is unusable. Each is
/// made in place from the library's position, which the list only lends.
std::optional<llvm::SmallVector<FilePosition, 0>>
readPositions(ZQOpaqueCheck *Check, ZQCheckID Id) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  unsigned Size = List ? libzq_PositionList_size(List.get()) : 0;
  if (Size == 0)
    return std::nullopt;
  bool FileOnly = Id == 53 || Id == 61;
  llvm::SmallVector<FilePosition, 0> Positions;
  Positions.reserve(Size);
  for (unsigned I = 0; I < Size; ++I) {
    ZQOpaquePosition *P = libzq_PositionList_at(List.get(), I);
    const char *Path =
        P && libzq_Position_isValid(P) ? libzq_Position_getFilePath(P) : nullptr;
    if (!Path || !*Path)
      return std::nullopt;
    Positions.emplace_back(Path, "", FileOnly ? 0 : libzq_Position_getLine(P),
                           FileOnly ? 0 : libzq_Position_getColumn(P));
  }
  return Positions;
}

} // namespace

std::optional<CheckRecord> buildCheckRecord(ZQOpaqueCheck *Check,
                                            const CheckRecordContext &Context) {
  ZQCheckID Id = libzq_Check_getID(Check);
  if (Context.summaryOnly) {
    std::optional<llvm::SmallVector<FilePosition, 0>> Positions =
        readPositions(Check, Id);
    if (!Positions)
      return std::nullopt;
    CheckRecord Record;
    Record.positions = std::move(*Positions);
    Record.checkId = Id;
    Record.title = getCheckTitle(Id);
    return Record;
  }
  std::optional<std::string> Suggestion = readSuggestion(Check, Id);
  llvm::SmallVector<RelatedCode, 0> Codes = readRelatedCodes(Check);
  llvm::SmallVector<std::string, 0> AutoFixLines;
  bool AutoFixAvailable =
      addAutoFixLines(Check, Context, Suggestion, AutoFixLines);
  std::optional<llvm::SmallVector<FilePosition, 0>> Positions =
      readPositions(Check, Id);
  if (!Positions)
    return std::nullopt;

  CheckRecord Record;
  for (const FilePosition &Position : *Positions)
    Record.absolutePaths[Position.getPath()] =
        makeAbsolutePath(Position.getPath());
  Record.positions = std::move(*Positions);
  Record.checkId = Id;
  Record.title = getCheckTitle(Id);
  Record.relatedCodes = std::move(Codes);
  Record.suggestion = std::move(Suggestion);
  Record.autoFixLines = std::move(AutoFixLines);
  Record.autoFixAvailable = AutoFixAvailable;
  return Record;
}

} // namespace talvo
