// Printing one check occurrence, and the pieces of that text that other
// writers reuse.
#ifndef TALVO_REPORTS_CHECKPRINTER_H
#define TALVO_REPORTS_CHECKPRINTER_H

#include "results/CheckCounts.h"
#include "results/CheckRecord.h"
#include "support/ColoredStream.h"
#include "support/IndentedStream.h"
#include "support/SourceLineCache.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/raw_ostream.h"

#include <map>
#include <string>
#include <vector>

namespace talvo {

/// "<position> [<id>] (level: <L>): <title>"; with Verbose, the related
/// code, suggestion, documentation and AutoFix options below it. SastTags
/// adds the CWE tags and their links.
void printCheckEntry(const CheckRecord &Record, raw_indented_ostream &OS,
                     SourceLineCache &Cache, bool Verbose, bool SastTags);
/// The same with the escaping of control characters in the engine's texts
/// given: writers of many entries decide it once for the whole report.
void printCheckEntry(const CheckRecord &Record, raw_indented_ostream &OS,
                     SourceLineCache &Cache, bool Verbose, bool SastTags,
                     bool Escape);
/// The title, then one level deeper the suggestion and AutoFix options.
void printCheckMessage(const CheckRecord &Record, raw_indented_ostream &OS);
void printSuggestion(raw_indented_ostream &OS, const CheckRecord &Record);
void printAutoFixVariants(raw_indented_ostream &OS, const CheckRecord &Record);
/// The catalogue link of the check; WithCwe adds one line per CWE link.
std::string makeDocumentationText(const CheckRecord &Record, bool WithCwe);
/// The source lines of one related-code block, grouped by file.
void printRelatedCode(const RelatedCode &Code, raw_indented_ostream &OS,
                      SourceLineCache &Cache);
/// The text of each line of sortUniquePositions(Lines).
std::vector<std::string> makeSourceSnippet(llvm::ArrayRef<RelatedCodeLine> Lines,
                                           SourceLineCache &Cache);
/// The positions sorted, one per file and line.
llvm::SmallVector<FilePosition, 4>
sortUniquePositions(llvm::ArrayRef<RelatedCodeLine> Lines);
/// "<id>(<count>)" coloured by the check's level.
void printCheckId(llvm::raw_ostream &OS, ColorMode Colors, ZQCheckID Id,
                  unsigned Count);
/// The checks of Counts with their counts, by priority or, with
/// ByIdentifier, by identifier, separated by ", ".
void printCheckList(llvm::raw_ostream &OS, ColorMode Colors,
                    const std::map<ZQCheckID, unsigned> &Counts,
                    bool ByIdentifier);
void printCheckList(llvm::raw_ostream &OS, ColorMode Colors,
                    const CheckCounts &Counts, bool ByIdentifier);

} // namespace talvo

#endif
