/*
 * Copies what the library knows about a check into a record that no longer needs the library's
 * handles. The suggestion is read before the AutoFix lines, which may extend it, and the positions
 * decide at the end whether the record is valid. In summary mode only the positions, the
 * identifier and the title are filled in.
 */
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

// For identifiers 44 to 51 the library's own suggestion is not asked for; the text names the
// rewrite subcommand instead.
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
    // A line without an item or a usable position is skipped, but its block is still added, even
    // when no lines remain. A null block becomes an empty entry, so there is one entry per block.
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

/// Every position of the check into Positions, an empty list; false when one
/// is unusable or there is none. Each is made in place from the library's
/// position, which the list only lends.
bool readPositions(ZQOpaqueCheck *Check, ZQCheckID Id,
                   llvm::SmallVectorImpl<FilePosition> &Positions) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  unsigned Size = List ? libzq_PositionList_size(List.get()) : 0;
  if (Size == 0)
    return false;
  // These two checks concern a file as a whole, so line and column are stored as 0.
  bool FileOnly = Id == 53 || Id == 61;
  Positions.reserve(Size);
  for (unsigned I = 0; I < Size; ++I) {
    ZQOpaquePosition *P = libzq_PositionList_at(List.get(), I);
    const char *Path =
        P && libzq_Position_isValid(P) ? libzq_Position_getFilePath(P) : nullptr;
    // One bad position rejects the whole check. Positions already added stay in the list, which is
    // why the caller must drop the record.
    if (!Path || !*Path)
      return false;
    Positions.emplace_back(Path, "", FileOnly ? 0 : libzq_Position_getLine(P),
                           FileOnly ? 0 : libzq_Position_getColumn(P));
  }
  return true;
}

} // namespace

bool readCheckRecord(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     CheckRecord &Record) {
  ZQCheckID Id = libzq_Check_getID(Check);
  if (!Context.summaryOnly) {
    Record.suggestion = readSuggestion(Check, Id);
    Record.relatedCodes = readRelatedCodes(Check);
    Record.autoFixAvailable =
        addAutoFixLines(Check, Context, Record.suggestion, Record.autoFixLines);
  }
  // A failure here comes after other fields may have been filled, so false never means an
  // untouched record.
  if (!readPositions(Check, Id, Record.positions))
    return false;
  // Keyed by path: three positions in one file leave a single entry.
  if (!Context.summaryOnly)
    for (const FilePosition &Position : Record.positions)
      Record.absolutePaths[Position.getPath()] =
          makeAbsolutePath(Position.getPath());
  Record.checkId = Id;
  Record.title = getCheckTitle(Id);
  return true;
}

std::optional<CheckRecord> buildCheckRecord(ZQOpaqueCheck *Check,
                                            const CheckRecordContext &Context) {
  CheckRecord Record;
  if (!readCheckRecord(Check, Context, Record))
    return std::nullopt;
  return Record;
}

} // namespace talvo
