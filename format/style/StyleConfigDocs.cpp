/*
 * Adds explanatory comments to the YAML text of a style dump, working line by line on the text and
 * not on a YAML tree. addStyleDocumentation walks the text once, lets keyOfLine classify a line by
 * its indentation, writes the comment and then copies the line itself. A key at column 0 gets a
 * block looked up in a table; a key at column 2 gets lines chosen by its section and its own name.
 * The last top-level key seen is the state that ties a sub-key to its section, so the lines must
 * come in document order. A key without a text passes through uncommented.
 */
#include "format/style/StyleConfigDocs.h"

#include "format/style/StyleConfig.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/ADT/Twine.h"

#include <optional>

using namespace llvm;

namespace talvo::format {
namespace {

/// The documentation of each top-level key, in the written key order.
struct KeyDocumentation {
  // Compared whole and with case against the key found in the YAML line, so it must be spelled
  // exactly as the style mapping writes it.
  StringLiteral key;
  // Plain text without comment signs, which makeComment adds. The texts in the table start with a
  // line end; it becomes the blank line that parts a key's block from the lines above it.
  StringLiteral text;
};

// The lookup goes by key, so the order of the entries does not affect the output: comments appear
// where their keys appear in the YAML. `Language` has no entry, so a dump that begins with it
// shows no comment above that line.
constexpr KeyDocumentation Documentation[] = {
    {"BasedOnStyle",
     "\nThe style used for all options not specifically set in the configuration.\nPossible values are:\n- `Talvo`               -> A style recommended by Talvo.\n- `InheritParentConfig` -> Use the `.talvo-format` from parent directories.\n                           If no such file is found falls back to `Talvo`.\n- `Preserve`            -> Preserve the original source code style. It can be\n                           used as a base configuration to create a specific\n                           style."},
    {"AlignAmpersandToColumnLimit",
     "\nIf true, free-form end-of-line continuation ampersands are always placed at\nthe column limit instead of right after the end of the line.\nThis option doesn't have any effect when there is no `ColumnLimit` set.\nDefaults to **`false`**."},
    {"AlignAssignmentOperators",
     "\nWhen breaking lines according to `ColumnLimit`, preferentially break at\noperators inside assignments. Possible values are: `true` or `false`.\nDefaults to **`false`**."},
    {"AlignUseItems",
     "\nSet the kind of alignment used when breaking module imports into separate\nlines."},
    {"BreakBeforeBinaryOperators",
     "\nWhen aligning operators inside assignments, place them at the beginning of the\nline. Possible values are: `true` or `false`. Defaults to **`true`**."},
    {"Casing",
     "\nControl the letter casing. Possible values are:\n- `Lowercase`       -> All lowercase (e.g., `real`, `integer`, `do`).\n- `Uppercase`       -> All uppercase (e.g., `REAL`, `INTEGER`, `DO`).\n- `Capitalized`     -> First letter uppercase (e.g., `Real`, `Integer`, `Do`).\n- `FirstOccurrence` -> Take the casing of each identifier from its first\n                       occurrence in the file (only valid for `Identifiers`).\n- **`Preserve`**    -> Keep the original casing as it is."},
    {"ColumnLimit",
     "\nSet the line size, breaking lines longer than the specified limit.\nDefault value is **`0`**, meaning no limit."},
    {"CommentDirectivePrefixes",
     "\nList of comment prefixes, i.e., text following the comment marker (`!`), that\nshould be interpreted as directives, which may be needed for proper line\nbreaking and continuation. For example, the `$omp` and `$acc` directives are\nalready supported by default.\nDefaults to an empty list: **`[]`**."},
    {"DisabledDirectivePrefixes",
     "\nList of comment directive prefixes, i.e., text following the comment marker\n(`!`), that will disable line breaks for the entire comment. Defaults to an\nempty list: **`[]`**. Related: `CommentDirectivePrefixes`."},
    {"IgnoredPreprocessorDirectives",
     "\nList of preprocessor directives that should be completely ignored by the\nformatter. Regular expressions are allowed to define multiple directives. Defaults\nto an empty list: **`[]`**"},
    {"IndentSize",
     "\nSet the number of columns to use for indentation. Possible values are:\n- `unsigned integer`.\n- **`Preserve`**: Keep the original indent as it is."},
    {"IndentExceptions",
     "\nControl specific indentation cases.\n\nPossible values for `Contains` are:\n- **`IndentBeforeAndAfter`** -> Increase the level of indentation before and\n                                after it.\n- `IndentBefore`            -> Increase the level of indentation before it\n                               only.\n- `DoNotIndent`             -> Keep the current indentation level after it.\n\nPossible valures for `Comments` are:\n- **`Indent`** -> Always indent comments.\n- `DoNotIndent` -> Do not indent comments and leave them as they are.\n- `IndentIfAlreadyIndented` -> Indent comments if they are already indented.\n"},
    {"FixedFormLabelAlignment",
     "\nSet the alignment used for the statement labels when in fixed-form compatible\nmode. Possible values are:\n - **`Right`**-> Aligns to the right (e.g., `   10 print *, \"Hi\"`).\n - `Left`     -> Aligns to the left  (e.g., `10    print *, \"Hi\"`).\n - `Preserve` -> Do not align statement labels."},
    {"ContinuationIndentSize",
     "\nSet the number of spaces for line continuations or `DoubleIndentSize`\n(`IndentSize * 2`)."},
    {"DoubleColonSeparator",
     "\nSeparate the variable name from its declaration with `::`. Possible values are:\n- `AddAlways`   -> Always add `::` to separate the type from the variable name.\n- **`Preserve`**-> Keep the original separation as it is."},
    {"EndOfLineNormalization",
     "\nNormalize end of line control character sequence. Possible values are:\n- **`Autodetect`**-> Use the first detected EOL in the input.\n- `Preserve`    -> Do not normalize end of line character sequences.\n- `Unix`        -> Use `\\n`.\n- `Windows`     -> Use `\\r\\n`."},
    {"EndStatementFormat",
     "\nSet the format to write the `end` keyword with its corresponding structure and\nname (e.g., `end function foo`. Possible values are:\n- `EndOnly`             -> Set only the `end` keyword.\n- `EndAndStructure`     -> Set the end with the corresponding structure kind\n                         (e.g., `end function`).\n- `EndStructureAndName` -> Set the end with the corresponding structure kind and\n                         its name (e.g., `end function foo`).\n- **`Preserve`**        -> Keep the original form as it is."},
    {"EndStatementSeparation",
     "\nSet the separation between the `end` and its corresponding statement (e.g.,\n`enddo` `end do`). Possible values are:\n- `Joined`      -> Prefer the joined form (e.g., `enddo`, `endif`).\n- `Separated`   -> Prefer the separated form (e.g., `end do`, `end if`).\n- **`Preserve`**-> Keep the original form as it is."},
    {"EnsureNewlineAtEOF",
     "\nAdd a newline sequence at the end of the file if missing (Default: **`true`**)."},
    {"ConsecutiveEmptyLines",
     "\nNumber of consecutive empty lines. Valid values are:\n- Positive integer number.\n- Preserve: Keep consecutive empty lines as found."},
    {"KindKeywordPrefix",
     "\nAdd or remove the optional `kind=` keyword for intrinsic type variable\ndeclarations that already specify it. Possible values are:\n- `AddAlways`    -> Always add `kind=` (e.g., `real(kind=4) :: var`).\n- `RemoveAlways` -> Always remove `kind=` (e.g., `real(4) :: var`).\n- **`Preserve`** -> Keep the original form as it is."},
    {"MacroIdentifiers",
     "\nList of identifiers that should be interpreted as macros, which may be needed\nfor correct parsing and re-casing.\nDefaults to an empty list: **`[]`**."},
    {"ModernizeComments",
     "\nIf true, fixed-form comment characters `C`, `c` and `*` are normalized to\nthe free-form-compabible `!`.\nDefaults to `false`"},
    {"RelationalOperators",
     "\nReplace legacy textual relational operators (e.g., `.lt.`, .`eq.`) by its\nsymbol form. Possible values are:\n- `UseSymbols`  -> Convert the legacy textual way into the corresponding\n                   symbol (e.g., `.eq.` is converted into `==`).\n- **`Preserve`**-> Keep the original form as it is."},
    {"SpacesAroundOperators",
     "\nControl the spacing around the operators (e.g., `a+b`, `a + b`, `a + (b*c)`)\nPossible values are:\n- `NoSpaces`    -> Remove all spacing around the operator (e.g., `b+c`).\n- `Both`        -> Add leading and trailing space (e.g., `b + c`).\n- `NoLeading`   -> Remove leading space and keep the original trailing space\n                   (e.g., `b+ c` or `b+c`).\n- `Leading`     -> Add leading space and keep the original trailing space\n                   (e.g., `b + c` or `b +c`).\n- `OnlyLeading` -> Add leading space and remove the trailing space\n                   e.g., `b +c`).\n- `NoTrailing`  -> Remove trailing space and keep the original leading space\n                   (e.g., `b +c` or `b + c`).\n- `Trailing`    -> Add trailing space and keep the original leading space\n                   (e.g., `b + c` or `b+ c`).\n- `OnlyTrailing`-> Add trailing space and remove the leading space\n                   (e.g., `b+ c`).\n- **`Preserve`**-> Keep the original form as it is."},
    {"RemoveConsecutiveWhitespace",
     "\nTurn any sequence of whitespace characters between visible characters of a\nline into a single space, except within string literals and comments.\nPossible values are: `true` or `false`.\nDefaults to **`true`**."},
    {"RemoveSemicolons",
     "\nRemove semicolons when possible. Possible values are `true` or `false`.\nDefaults to `true`."},
    {"RemoveTrailingWhitespace",
     "\nRemove trailing whitespace (any tabs and spaces between the last visible\ncharacter and the end of each line). Possible values are: `true` or `false`.\nDefaults to **`true`**."},
    {"SeparateMultipleInlineStatements",
     "\nSeparate statements that are in the same line, delimited with a ';', into\ndifferent lines. Possible values are: `true` or `false`. Defaults to **`true`**."},
};

/// The joined and separated forms of each end construct, by number.
constexpr std::pair<StringLiteral, StringLiteral> EndForms[] = {
    {"endassociate", "end associate"},
    {"endblock", "end block"},
    {"endblockdata", "end block data"},
    {"endcritical", "end critical"},
    {"endteam", "end team"},
    {"enddo", "end do"},
    {"endenum", "end enum"},
    {"endenumerationtype", "end enumeration type"},
    {"endforall", "end forall"},
    {"endfunction", "end function"},
    {"endif", "end if"},
    {"endinterface", "end interface"},
    {"endprocedure", "end procedure"},
    {"endmodule", "end module"},
    {"endprogram", "end program"},
    {"endselect", "end select"},
    {"endsubmodule", "end submodule"},
    {"endsubroutine", "end subroutine"},
    {"endtype", "end type"},
    {"endwhere", "end where"},
};

/// The usage each operator class's comment shows, by number.
constexpr StringLiteral OperatorExamples[] = {
    "a = b",
    "a => b",
    "a + b",
    "a, b",
    "",
    "str1 // str2",
    "do i = 1, 5",
    "a .defbinop. b",
    ".defunop.b",
    "real :: b",
    "a**b",
    "kind=4",
    "a + (a+b)",
    "function(a,b)",
    "do while (a > 0)",
    "a .and. b",
    ".not.b",
    "parameter (PI=3.141593)",
    "a < b",
    "a .lt. b",
    "(a+b) + b",
    "function(a,b) result(x)",
    "else if (x == 0) then",
    "-b",
};
// Both arrays are indexed by the numbers that getOperatorClassName and getEndConstructName take,
// so a new class or construct needs its entry at the same position. These checks catch a wrong
// length, but not two entries in the wrong order.
static_assert(std::size(OperatorExamples) == NumOperatorClasses);
static_assert(std::size(EndForms) == NumEndConstructs);

// Linear search that returns the first match. An unknown key gives an empty StringRef, which
// makeComment turns into an empty comment and writeComment into no output. The result points to a
// string literal, so it stays valid after the call.
StringRef findDocumentation(StringRef Key) {
  for (const KeyDocumentation &Entry : Documentation)
    if (Entry.key == Key)
      return Entry.text;
  return {};
}

/// The comment lines of a top-level key: "# " before the first character
/// (unless the text starts with a line end) and after every line end that
/// a character other than a line end follows, so empty lines stay empty.
std::string makeComment(StringRef Text) {
  // Example: "\nA\n\nB" becomes "\n# A\n\n# B". The leading line end gives a blank line, the line
  // end before A adds the sign, and the first of the two line ends after A adds nothing because
  // another line end follows it.
  std::string Result;
  if (Text.empty())
    return Result;
  // front() needs a non-empty text, which the return above ensures. A text that starts with a line
  // end gets its first sign inside the loop instead.
  if (Text.front() != '\n')
    Result += "# ";
  for (size_t I = 0; I < Text.size(); ++I) {
    Result += Text[I];
    // The bounds check also keeps a final line end from being followed by a lone "# ", as would
    // happen with the IndentExceptions text, which ends in a line end.
    if (Text[I] == '\n' && I + 1 < Text.size() && Text[I + 1] != '\n')
      Result += "# ";
  }
  return Result;
}

// Appends the block of Key and ends it with a line end, so the caller can append the key's own
// line directly after it.
void writeComment(std::string &Out, StringRef Key) {
  std::string Comment = makeComment(findDocumentation(Key));
  if (Comment.empty())
    return;
  Out += Comment;
  // The IndentExceptions text already ends with a line end; a second one would put a blank line
  // between the comment and its key.
  if (Comment.back() != '\n')
    Out += '\n';
}

// Operator classes and end constructs are found by scanning their names for SubKey, the other
// sub-keys by the joined name of section and sub-key. A pair that none of these knows writes
// nothing. Key is the section last seen by the caller and is empty before the first top-level key.
void writeSubKeyComment(std::string &Out, StringRef Indent, StringRef Key,
                        StringRef SubKey) {
  // Indent puts the comment in the same column as its sub-key. The Twine is turned into a string
  // inside this call, while the temporaries it refers to still exist.
  auto Line = [&](const Twine &Text) {
    Out += Indent;
    Out += Text.str();
    Out += '\n';
  };
  if (Key == "SpacesAroundOperators") {
    for (unsigned Class = 0; Class < NumOperatorClasses; ++Class) {
      if (getOperatorClassName(Class) != SubKey)
        continue;
      // An empty example marks the class, number 4, whose usage takes several lines and so does
      // not fit the table of single strings.
      if (OperatorExamples[Class].empty()) {
        Line("# Comma for dimensions in array declarations:");
        Line("#  ... :: array(:, :)");
        Line("#  ...dimension(:, :) :: array");
        Line("#  ... :: coarray(:, :)[:, :]");
        Line("#  etc.");
      } else {
        // For class 2 the line is `  # a + b`, with the two blanks coming from Indent.
        Line("# " + OperatorExamples[Class]);
      }
    }
    // Returns even when no class name matched, so a sub-key of this section never reaches the
    // cases further down.
    return;
  }
  if (Key == "EndStatementSeparation") {
    // Relies on EndForms having the same numbering as getEndConstructName: number 5, for instance,
    // writes `# Set "enddo" or "end do"`.
    for (unsigned Construct = 0; Construct < NumEndConstructs; ++Construct)
      if (getEndConstructName(Construct) == SubKey)
        Line("# Set \"" + EndForms[Construct].first + "\" or \"" +
             EndForms[Construct].second + "\"");
    return;
  }
  // Joining both names keeps equal sub-key names of different sections apart. The joined string is
  // a temporary that lives until the end of this statement, long enough for the comparisons; the
  // selected text is a literal and stays valid afterwards.
  StringRef Text =
      StringSwitch<StringRef>((Key + "." + SubKey).str())
          .Case("AlignUseItems.Kind",
                "# Set the kind of alignment used when breaking module "
                "imports into separate lines")
          .Case("AlignUseItems.FirstLineFit",
                "# Set the preference for how the first line is used when "
                "breaking module imports into separate lines")
          .Case("Casing.Identifiers",
                "# Set the casing of variable and function names")
          .Case("Casing.Keywords",
                "# Set the casing of Fortran keywords (e.g., real, integer, "
                "do)")
          .Case("Casing.LogicalConstants",
                "# Set the casing of logical constants (e.g., .true., "
                ".false.)")
          .Case("Casing.LogicalOperators",
                "# Set the casing of logical operators (e.g., .and., .or.)")
          .Case("Casing.RelationalOperators",
                "# Set the casing of logical operators (e.g., .lt., .eq.)")
          .Case("Casing.UserDefinedOperators",
                "# Set the casing of user defined operators (e.g., .foo.)")
          .Case("IndentExceptions.Contains",
                "# Set the indentation before and after the \"contains\" "
                "statement")
          .Case("IndentExceptions.Comments",
                "# Set the indentation for comments")
          .Case("ConsecutiveEmptyLines.MaxToKeep",
                "# Maximum number of consecutive empty lines to keep "
                "(Default: 1)")
          .Case("ConsecutiveEmptyLines.BetweenProcedures",
                "# Number of consecutive empty lines between procedures. "
                "Overrides `MaxToKeep` (Default: 1)")
          .Case("ConsecutiveEmptyLines.RemoveAtStartOfFile",
                "# Removes all empty lines in the begining of the file "
                "(Default: true)")
          .Case("ConsecutiveEmptyLines.RemoveAtEndOfFile",
                "# Removes all empty lines at the end of the file (Default: "
                "true)")
          .Default("");
  // The default case is empty, and without this test it would leave a line holding nothing but the
  // indentation.
  if (!Text.empty())
    Line(Text);
}

/// The key of a mapping line at indentation \p Indent: "Key:" followed by
/// the end of the line or a blank.
std::optional<StringRef> keyOfLine(StringRef Line, size_t Indent) {
  // The line must have at least one character beyond the indentation, and the indentation must be
  // blanks only. With Indent 0 the second test has nothing to look at, so only empty lines are
  // refused here. The size test comes first because drop_front below must not drop more than the
  // line has.
  if (Line.size() <= Indent || Line.take_front(Indent).find_first_not_of(' ') !=
                                   StringRef::npos)
    return std::nullopt;
  StringRef Rest = Line.drop_front(Indent);
  // A colon at position 0 must be refused here, because the character test below succeeds on an
  // empty key.
  size_t Colon = Rest.find(':');
  if (Colon == 0 || Colon == StringRef::npos)
    return std::nullopt;
  StringRef Key = Rest.take_front(Colon);
  // This test also rejects lines that are indented deeper than asked: `  Kind: Regular` at Indent
  // 0 leaves the candidate `  Kind`, whose blanks are not alphanumeric. List items fail in the
  // same way on their dash.
  if (!llvm::all_of(Key, isAlnum))
    return std::nullopt;
  // `Kind:` and `Kind: Regular` are accepted, while `a:b` is not, since text directly after the
  // colon makes it part of a plain value.
  StringRef After = Rest.drop_front(Colon + 1);
  if (!After.empty() && After.front() != ' ')
    return std::nullopt;
  // A view into Line, valid as long as the YAML text behind it.
  return Key;
}

} // namespace

// Depends on the layout the YAML writer produces: `---` alone on a line in front of a document,
// top-level keys at column 0 and sub-keys at column 2. A change of that layout loses the comments
// without any error.
std::string addStyleDocumentation(StringRef Yaml) {
  std::string Out;
  // Only an estimate to avoid repeated growth, as the comments are much longer than the keys; the
  // result does not depend on it.
  Out.reserve(Yaml.size() * 4);
  // Refers to the caller's text without copying it, which works because that text outlives the
  // loop.
  StringRef Top;
  // InFirstDocument starts as true, so keys that stand before a `---`, or in a text without one,
  // are documented as well.
  bool InFirstDocument = true, SeenStart = false;
  while (!Yaml.empty()) {
    // When no line end is left, split returns the whole remainder as Line and an empty Rest, so
    // this pass is the last one.
    auto [Line, Rest] = Yaml.split('\n');
    Yaml = Rest;
    if (Line == "---") {
      // Only the first document, the one with every key, is documented.
      InFirstDocument = !SeenStart;
      // Must follow the assignment above. At the first `---` SeenStart is still false, so
      // InFirstDocument stays true; at the second it is true and InFirstDocument becomes false for
      // the rest of the text. In the opposite order even the first document would get no comments.
      SeenStart = true;
    } else if (InFirstDocument) {
      // A line can match at only one of the two indentations, because the blanks of a sub-key fail
      // the test at column 0. Top changes only here, so it holds for all sub-key lines up to the
      // next top-level key.
      if (std::optional<StringRef> Key = keyOfLine(Line, 0)) {
        Top = *Key;
        // The preset key is never written, its documentation is: it
        // stands before the first key that follows it in the key order.
        if (Top == "AlignAmpersandToColumnLimit")
          writeComment(Out, "BasedOnStyle");
        // For AlignAmpersandToColumnLimit this is the second block in a row, after the one of
        // BasedOnStyle; the blank line at the start of its text keeps the two apart.
        writeComment(Out, Top);
      } else if (std::optional<StringRef> SubKey = keyOfLine(Line, 2)) {
        writeSubKeyComment(Out, "  ", Top, *SubKey);
      }
    }
    // Runs after the comment has been written, and also for lines that got none, such as list
    // items and the `---` lines.
    Out += Line;
    if (!Yaml.empty() || Rest.data() != Line.end())
      Out += '\n';
  }
  return Out;
}

} // namespace talvo::format
