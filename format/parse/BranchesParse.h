// Parses that take one branch of every preprocessor conditional, for a
// text that reads with a syntax error while every branch is seen: the
// directive lines and the other branches are kept as written and never
// formatted. ParsePipeline.cpp decides which branches are tried, and when.
#ifndef TALVO_FORMAT_BRANCHESPARSE_H
#define TALVO_FORMAT_BRANCHESPARSE_H

#include "format/edits/Editor.h"
#include "format/fixed-form/FixedFormConversion.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <optional>
#include <vector>

namespace talvo::format {

/// A conditional directive line (#if, #ifdef, #ifndef, #elif, #else,
/// #endif) somewhere in \p Text.
bool hasConditionalDirective(llvm::StringRef Text);

/// Whether the text is parsed with the first branches of its conditionals
/// straight away: a conditional stands inside a statement, or a branch
/// holds a clause of a construct it did not open. The grammar reads
/// directive lines between statements only, and branches as statements
/// of one block, so the text as written would read with a syntax error
/// there that no statement repair takes away, and the first branches
/// would be parsed after that costly parse with errors. Conditionals that
/// the style ignores are left to the conversion, which may hide them.
/// \p Scanned: the lines of fixed-form text as the conversion scans them,
/// once scanned here.
bool readsOnlyWithFirstBranches(llvm::MemoryBufferRef Source,
                                const StyleConfig &Style,
                                std::optional<SourceLines> &Scanned);

/// The branches a parse takes: the first branch of every conditional, but
/// none of the conditionals `hiddenGroups` names (hidden whole, as a
/// compiler that takes none of their branches reads them); or with `last`
/// the last branch of every conditional, that of its #else or none.
struct BranchChoice {
  bool last = false;
  std::vector<uint32_t> hiddenGroups;
};

/// A parse of the branches of a choice.
struct BranchesParse {
  /// None when the text does not convert or the parse fails, and for a
  /// free-form text that reads with syntax errors. A fixed-form text with
  /// syntax errors gives the parse with its statements repaired, none when
  /// an error remains.
  std::optional<Editor> editor;
  /// The parse of the branches read with syntax errors.
  bool readWithErrors = false;
  /// Asked for: the conditionals to hide whole so that the parse no longer
  /// sees its syntax errors, the innermost one around each error line; none
  /// when an error stands outside every conditional or on a directive line.
  std::optional<std::vector<uint32_t>> groupsAroundErrors;
};

/// Parses the branches of \p Source that \p Choice takes. An end statement
/// may close what a hidden branch opened: it is never given a name or
/// keyword that the visible branch alone suggests. \p FindGroups: the
/// result names the conditionals around its syntax errors.
BranchesParse parseBranches(llvm::MemoryBufferRef Source,
                            const StyleConfig &Style,
                            FormatMessageStreams &Streams,
                            const FormatCommandOptions &Options,
                            BranchChoice Choice, bool FindGroups);

} // namespace talvo::format

#endif
