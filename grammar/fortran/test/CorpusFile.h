//===- CorpusFile.h - Read files of parse test cases -------------------===//
//
// A corpus file holds cases, each:
//
//   ==================
//   name of the case
//   :attribute value        (optional lines, see CorpusCase)
//   ==================
//   Fortran input, any number of lines
//   ------------------
//   (expected tree)
//
// A header line is three or more "=" alone on a line; the separator is three
// or more "-" alone on a line. The input keeps its line feeds, so its last
// line ends with one (see the attribute no-final-newline). The expected tree
// runs to the next header or the end of the file; its layout does not matter.
//
//===----------------------------------------------------------------------===//

#ifndef TALVO_GRAMMAR_FORTRAN_TEST_CORPUSFILE_H
#define TALVO_GRAMMAR_FORTRAN_TEST_CORPUSFILE_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo::grammar {

struct CorpusCase {
  std::string Name;
  /// Line of the case's first header line (one-based).
  unsigned Line = 0;
  std::string Input;
  std::string ExpectedTree;
  /// ":macros A:B": the value of TALVO_TS_MACRO_IDS for this parse.
  std::optional<std::string> MacroIdentifiers;
  /// ":positions": print and compare node positions.
  bool Positions = false;
  /// ":error": the tree must hold an ERROR or MISSING node; the expected
  /// tree may then be empty, in which case only that is checked.
  bool ExpectError = false;
};

/// Splits the text of a corpus file into its cases. Fails with the line of
/// the first malformed case.
llvm::Expected<std::vector<CorpusCase>> parseCorpus(llvm::StringRef Text);

} // namespace talvo::grammar

#endif
