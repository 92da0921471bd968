// Turning fixed-form source (and source with preprocessor groups the style
// ignores) into text the free-form grammar parses, with the column of every
// statement character kept, and the undo edits that bring the written text
// back to the source layout.
#ifndef TALVO_FORMAT_FIXEDFORMCONVERSION_H
#define TALVO_FORMAT_FIXEDFORMCONVERSION_H

#include "format/edits/EditRecords.h"
#include "format/fixed-form/SourceLines.h"
#include "format/tree/SyntaxTreeAnalysis.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <memory>
#include <vector>

namespace talvo::format {

struct LineMapping {
  uint64_t inputBegin = 0;
  uint64_t inputEnd = 0;
  uint64_t convertedBegin = 0;
  uint64_t convertedEnd = 0;
};

struct ConvertedSource {
  std::unique_ptr<llvm::MemoryBuffer> buffer;
  std::vector<TextEdit> undoEdits;
  std::vector<SyntaxError> seedErrors;
  std::vector<LineMapping> lineMappings;
  /// Lines that hold a character literal continued over fixed-form lines,
  /// from the start of its first line to the end of its last: in fixed form
  /// the literal takes in the blanks up to the line length, so nothing on
  /// these lines may move.
  std::vector<ByteRange> protectedRanges;
  /// Some statement line has non-blank text after the column limit.
  bool beyondColumnLimit = false;
  /// 0 done; 1 preprocessor directive lines mismatching.
  uint32_t status = 0;
};

ConvertedSource convertSourceForParsing(llvm::MemoryBufferRef Source,
                                        const ConversionOptions &Options);
/// As `convertSourceForParsing`, from \p Lines, the lines of \p Source
/// that `scanSourceLines` found with \p Options.
ConvertedSource convertScannedSource(llvm::MemoryBufferRef Source,
                                     const ConversionOptions &Options,
                                     SourceLines Lines);

/// An offset of the converted text as an offset of the source text.
uint64_t mapConvertedOffset(uint64_t Offset,
                            llvm::ArrayRef<LineMapping> Mappings);

} // namespace talvo::format

#endif
