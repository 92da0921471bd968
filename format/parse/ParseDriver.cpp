/*
 * Runs tree-sitter's Fortran parser over a source text under a time limit and wraps the tree and
 * its analysis in an `Editor`; it also prints trees and syntax errors. In `parseAndBuildEditor`
 * the order of steps matters: the arena scope opens before the parser is created and closes after
 * it is deleted, and the style's macro identifiers are in place until the parse has ended. Without
 * a tree there is no editor, while a text with syntax errors still gets one. `completeAnalysis`
 * later swaps the analysis of such an editor for the full one without parsing again.
 * `printSyntaxErrors` works from the editor's text and style, and adds a hint when the error may
 * come from an undeclared macro.
 */
#include "format/parse/ParseDriver.h"

#include "format/run/FormatMessageStreams.h"
#include "format/text/NameChars.h"
#include "format/tree/NodeSearch.h"
#include "format/tree/SyntaxTreeArena.h"
#include "format/text/FileMacros.h"
#include "support/DecimalDigits.h"
#include "support/Environment.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/FormatVariadic.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

using namespace llvm;

namespace talvo::format {
namespace {

constexpr unsigned DefaultTimeoutSeconds = 30;

// An unset or empty variable gives the default without a warning. A value of 0 is accepted and
// turns the time limit off, see `Deadline::Enabled`.
unsigned readTimeoutSeconds(FormatMessageStreams &Streams) {
  std::optional<std::string> Value = getEnv("TALVOFMT_PARSING_TIMEOUT");
  if (!Value || Value->empty())
    return DefaultTimeoutSeconds;
  unsigned Seconds = 0;
  // `getAsInteger` returns true on failure, overflow included: "4294967296" has digits only but
  // does not fit a 32-bit unsigned, so it ends at the warning below, as "30s" does.
  if (llvm::all_of(*Value, isDigit) && !StringRef(*Value).getAsInteger(10, Seconds))
    return Seconds;
  LockedMessageStream(Streams).warning()
      << "Invalid integer value for TALVOFMT_PARSING_TIMEOUT so the default "
         "of 30 seconds will be used\n";
  return DefaultTimeoutSeconds;
}

// The payload is the address of the `FormatMessageStreams` given to `ts_parser_set_logger`, so
// those streams must outlive the parser.
void logParserMessage(void *Payload, TSLogType Type, const char *Message) {
  auto &Streams = *static_cast<FormatMessageStreams *>(Payload);
  LockedMessageStream Locked(Streams);
  Locked.err() << formatv("[{0}] {1}\n",
                          Type == TSLogTypeParse ? "parse" : "lex", Message);
}

/// The parse graphs of one parse go to a file of their own, readable by the
/// user only, never through a symbolic link planted under that name.
int openDebugGraphFile() {
  // Atomic, so that parses running at once in one process draw different numbers. The count starts
  // at 0 again in each process, and `O_TRUNC` then empties the files of an earlier run in the same
  // directory.
  static std::atomic<unsigned> Counter{0};
  std::string Name = formatv("tree_sitter_log.{0}.dot", Counter++).str();
  // A failed open returns a negative number, on which the caller goes on without graphs.
  return ::open(Name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                0600);
}

// The moment at which a parse gives up. With a limit of 0 seconds `End` would be the start of the
// parse and so already past, which is why `Enabled` is kept apart from it.
struct Deadline {
  std::chrono::steady_clock::time_point End;
  bool Enabled;
};

// The parser calls this from time to time while it works; true makes it stop and return no tree.
// The steady clock keeps a change of the system time from shortening or stretching the limit.
bool isPastDeadline(TSParseState *State) {
  auto *D = static_cast<Deadline *>(State->payload);
  return D->Enabled && std::chrono::steady_clock::now() >= D->End;
}

// Gives the parser all the text from `Offset` on in one piece, without a copy: at offset 10 of 25
// bytes it reports 15. A length of 0 tells the parser that the input has ended.
const char *readText(void *Payload, uint32_t Offset, TSPoint, uint32_t *Read) {
  StringRef Text = *static_cast<StringRef *>(Payload);
  if (Offset >= Text.size()) {
    *Read = 0;
    return "";
  }
  *Read = Text.size() - Offset;
  return Text.data() + Offset;
}

// Prints one node a line, parents before children, indented by two blanks a level. The message
// lock is held for the whole dump, so the lines of one tree stay together.
void dumpTree(TSTree *Tree, StringRef Text, StringRef Name,
              FormatMessageStreams &Streams) {
  LockedMessageStream Locked(Streams);
  raw_ostream &OS = Locked.err();
  TSTreeCursor Cursor = ts_tree_cursor_new(ts_tree_root_node(Tree));
  uint32_t Depth = 0;
  do {
    OS.indent(2 * Depth);
    dumpSyntaxTree(ts_tree_cursor_current_node(&Cursor), OS, Text, Name)
        << '\n';
  } while (stepPreOrder(Cursor, Depth));
  OS << '\n';
  ts_tree_cursor_delete(&Cursor);
}

/// Hands the style's macro identifiers to the scanners this thread creates
/// while it lives. The runtime creates the scanner when a parse starts (not
/// when the language is set), so the list must stay until the parse has
/// begun; it is always handed over, so that the process environment never
/// decides for a style.
class ScopedMacroIdentifiers {
public:
  // A style without macro identifiers hands over an empty string, not null; null is what the
  // destructor passes to take the list back.
  explicit ScopedMacroIdentifiers(const StyleConfig &Style) {
    std::string Macros = llvm::join(Style.MacroIdentifiers, ":");
    tree_sitter_fortran_set_macro_identifiers(Macros.c_str());
  }
  ~ScopedMacroIdentifiers() {
    tree_sitter_fortran_set_macro_identifiers(nullptr);
  }
  // A copy would take the list back when it is destroyed, while the first object still counts on
  // it.
  ScopedMacroIdentifiers(const ScopedMacroIdentifiers &) = delete;
  ScopedMacroIdentifiers &operator=(const ScopedMacroIdentifiers &) = delete;
};

} // namespace

// Returns none only when the parser yields no tree. Syntax errors do not count as that:
// tree-sitter builds a tree around them, and the analysis gets to see it.
std::optional<Editor>
parseAndBuildEditor(ParseSource Source, const StyleConfig &Style,
                    FormatMessageStreams &Streams, ArrayRef<FormatRange> Ranges,
                    ArrayRef<uint64_t> ConvertedComments,
                    ArrayRef<SyntaxError> SeedErrors, AnalysisDepth Depth) {
  MemoryBufferRef Ref = Source.owned ? Source.owned->getMemBufferRef()
                                     : Source.view;
  StringRef Text = Ref.getBuffer();
  StringRef Name = Ref.getBufferIdentifier();

  unsigned Seconds = readTimeoutSeconds(Streams);
  // The parser and the tree it builds take their memory from the arena,
  // which the editor keeps with the tree.
  auto Arena = std::make_unique<SyntaxTreeArena>();
  // An edited earlier tree lets the parser reuse the subtrees that the edits left alone. The new
  // tree may then share nodes with the old one, so the old arena is adopted by the new one and
  // lives as long as the editor.
  TSTree *Earlier = nullptr;
  if (Source.editedTree) {
    Earlier = Source.editedTree->tree;
    Arena->adopt(std::move(Source.editedTree->arena));
  }
  // An optional, so that the scope can be closed by hand further down: after the parser is
  // deleted, since its memory comes from this arena too, but before the arena moves into the
  // editor.
  std::optional<SyntaxTreeArena::Scope> InArena(std::in_place, *Arena);
  TSParser *Parser = ts_parser_new();
  int GraphFile = -1;
  if (isEnvVarSet("TALVOFMT_TS_DEBUG")) {
    GraphFile = openDebugGraphFile();
    if (GraphFile >= 0)
      ts_parser_print_dot_graphs(Parser, GraphFile);
    ts_parser_set_logger(Parser, TSLogger{&Streams, logParserMessage});
  }

  std::optional<ScopedMacroIdentifiers> Macros(std::in_place, Style);
  // False when the grammar's ABI version does not suit the runtime; `Tree` then stays null and the
  // function returns none.
  bool LanguageSet = ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree = nullptr;
  if (LanguageSet) {
    Deadline D{std::chrono::steady_clock::now() +
                   std::chrono::seconds(Seconds),
               Seconds != 0};
    TSInput Input{&Text, readText, TSInputEncodingUTF8, nullptr};
    // The callback is the means by which this parse can be stopped early, so a null tree is
    // reported as a timeout.
    Tree = ts_parser_parse_with_options(Parser, Earlier, Input,
                                        TSParseOptions{&D, isPastDeadline});
    if (!Tree)
      LockedMessageStream(Streams).error()
          << "Timeout while parsing '" << Name << "'\n";
  }
  // Taken back as soon as the parse is over, so that the next parse on this thread does not start
  // with this style's macros.
  Macros.reset();
  if (GraphFile >= 0) {
    ts_parser_print_dot_graphs(Parser, -1);
    ::close(GraphFile);
  }
  ts_parser_delete(Parser);
  InArena.reset();
  if (!Tree)
    return std::nullopt;

  if (isEnvVarSet("TALVOFMT_DUMP_AST"))
    dumpTree(Tree, Text, Name, Streams);

  SyntaxTreeAnalysis Analysis = analyzeSyntaxTree(
      Tree, Style, Text, ConvertedComments, SeedErrors, Depth);
  // Moving `Source.owned` hands over the buffer and leaves its bytes where they are, so `Text` and
  // `Name`, which point into it, stay valid.
  std::optional<Editor> Result(std::in_place, std::move(Source.owned), Text,
                               Name, Tree, std::move(Analysis), Style,
                               Streams, std::move(Arena));
  // The editor turns the ranges into byte ranges, so they can be added only once it exists.
  for (const FormatRange &Range : Ranges)
    Result->getAnalysis().addIncludedRange(Result->toByteRange(Range));
  return Result;
}

// Analyses the editor's existing tree anew and replaces its analysis in place; references into the
// old analysis dangle afterwards. The ranges, converted comments and seed errors must be passed
// again, since nothing is carried over from the partial analysis.
void completeAnalysis(Editor &TheEditor, const StyleConfig &Style,
                      ArrayRef<FormatRange> Ranges,
                      ArrayRef<uint64_t> ConvertedComments,
                      ArrayRef<SyntaxError> SeedErrors) {
  SyntaxTreeAnalysis &Analysis = TheEditor.getAnalysis();
  // The partial analysis goes first: the full one is the larger.
  Analysis = SyntaxTreeAnalysis();
  Analysis = analyzeSyntaxTree(TheEditor.getTree(), Style, TheEditor.getText(),
                               ConvertedComments, SeedErrors);
  // The editor has the lines already.
  Analysis.lineStarts = {};
  for (const FormatRange &Range : Ranges)
    Analysis.addIncludedRange(TheEditor.toByteRange(Range));
}

// Writes a node as `identifier<a.f90:3:5-3:8>('foo')`. Anonymous nodes, such as operators and
// keywords, have their type in quotes, and "MISSING" marks a node the parser put in to recover
// from an error. With an empty `Text` the part in parentheses is left out.
raw_ostream &dumpSyntaxTree(TSNode Node, raw_ostream &OS, StringRef Text,
                            StringRef Name) {
  if (ts_node_is_missing(Node))
    OS << "MISSING ";
  if (ts_node_is_named(Node))
    OS << ts_node_type(Node);
  else
    OS << '"' << ts_node_type(Node) << '"';
  // Tree-sitter counts rows and columns from 0 and its end point is exclusive, so after adding 1
  // the end column is one past the node's last byte.
  TSPoint Start = ts_node_start_point(Node), End = ts_node_end_point(Node);
  OS << '<' << Name << ':' << Start.row + 1 << ':' << Start.column + 1 << '-'
     << End.row + 1 << ':' << End.column + 1 << '>';
  if (Text.empty())
    return OS;
  // Both ends are clamped to the text, so a tree that reaches past it yields a shorter or empty
  // excerpt instead of a read out of bounds.
  uint64_t Begin = std::min<uint64_t>(ts_node_start_byte(Node), Text.size());
  uint64_t Finish = std::min<uint64_t>(ts_node_end_byte(Node), Text.size());
  StringRef NodeText = Finish < Begin ? StringRef() : Text.slice(Begin, Finish);
  OS << "('";
  // Escaping turns line breaks into visible codes, so a node that spans lines still prints on one.
  // The excerpt stops after 32 bytes.
  printEscapedString(NodeText.take_front(32), OS);
  if (NodeText.size() > 32)
    OS << "...<omitted>";
  return OS << "')";
}

/// The words that open a Fortran statement or stand in one as a keyword:
/// a refusal at one of them is no sign of an unknown macro.
bool isFortranKeyword(StringRef Word) {
  // Built on the first call and only read afterwards. The entries are in lower case, so the word
  // is lowered before the lookup.
  static const StringSet<> Keywords = [] {
    StringSet<> Set;
    for (StringRef W :
         {"abstract", "allocatable", "allocate", "assign", "associate",
          "asynchronous", "backspace", "bind", "block", "byte", "call",
          "case", "character", "class", "close", "codimension", "common",
          "complex", "contains", "contiguous", "continue", "critical",
          "cycle", "data", "deallocate", "default", "deferred", "dimension",
          "do", "double", "doubleprecision", "elemental", "else", "elseif",
          "elsewhere", "end", "endif", "enddo", "entry", "enum",
          "enumerator", "equivalence", "error", "event", "exit", "extends",
          "external", "final", "flush", "forall", "format", "function",
          "generic", "go", "goto", "if", "implicit", "import", "impure",
          "include", "inquire", "integer", "intent", "interface",
          "intrinsic", "lock", "logical", "module", "namelist",
          "non_overridable", "nopass", "nullify", "open", "optional",
          "parameter", "pause", "pointer", "print", "private", "procedure",
          "program", "protected", "public", "pure", "read", "real",
          "recursive", "result", "return", "rewind", "save", "select",
          "sequence", "stop", "submodule", "subroutine", "sync", "target",
          "then", "type", "unlock", "use", "value", "volatile", "wait",
          "where", "while", "write", "rank", "team", "form", "change",
          "fail", "image", "memory", "concurrent", "simple", "attributes",
          "property", "non_recursive", "typeis", "classis", "selectcase"})
      Set.insert(W);
    return Set;
  }();
  // The prefix test is broad: a name such as "BLOCK_SIZE" counts as a keyword as well, and so
  // draws no macro note.
  std::string Lower = Word.lower();
  // Keywords written together: "endsubroutine", "selecttype", "goto".
  for (StringRef Prefix : {"end", "select", "else", "double", "block"})
    if (StringRef(Lower).starts_with(Prefix))
      return true;
  return Keywords.contains(Lower);
}

/// The text runs through the preprocessor: it has a directive line, or its
/// extension is one of the capitalised ones that compilers preprocess.
bool isPreprocessedSource(StringRef Text, StringRef Name) {
  // The extension includes its dot, so index 1 is its first letter: "a.F90" and "a.FOR" count,
  // "a.f90" does not.
  StringRef Extension = sys::path::extension(Name);
  if (Extension.size() > 1 && Extension[1] == 'F')
    return true;
  for (size_t At = Text.find('#'); At != StringRef::npos;
       At = Text.find('#', At + 1)) {
    // A "#" counts only as the first character of its line that is not a blank: "  #ifdef X" does,
    // one inside a string or after code does not.
    size_t LineStart = Text.find_last_of("\r\n", At);
    LineStart = LineStart == StringRef::npos ? 0 : LineStart + 1;
    if (Text.slice(LineStart, At).find_first_not_of(" \t") == StringRef::npos)
      return true;
  }
  return false;
}

namespace {

bool isNameStart(char C) { return isAlpha(C) || C == '_'; }
bool isNameChar(char C) { return isAlnum(C) || C == '_'; }

/// The name at which a preprocessed file was refused when it may be a
/// macro the style does not declare: the word the error starts at, or else
/// the first word of the statement's line, when it is no keyword, and is
/// followed as a type or a macro call would be (by a name, "::", "," or
/// "(").
std::optional<StringRef> findUndeclaredMacroName(StringRef Line,
                                                 size_t ErrorColumn,
                                                 const StyleConfig &Style) {
  // The bounds of the word around `At`, the end exclusive. `At` may lie inside the word; the
  // search runs both ways from it. There is none when `At` is past the line or on another
  // character, or when the word starts with a digit.
  auto WordAt = [&](size_t At) -> std::optional<std::pair<size_t, size_t>> {
    if (At >= Line.size() || !isNameChar(Line[At]))
      return std::nullopt;
    size_t Begin = At;
    while (Begin > 0 && isNameChar(Line[Begin - 1]))
      --Begin;
    size_t End = At;
    while (End < Line.size() && isNameChar(Line[End]))
      ++End;
    if (!isNameStart(Line[Begin]))
      return std::nullopt;
    return std::make_pair(Begin, End);
  };
  auto Candidate = WordAt(ErrorColumn);
  if (!Candidate) {
    // Digits are skipped along with blanks to get past a statement label: in "  10 FOO(x)" the
    // candidate is FOO.
    size_t First = Line.find_first_not_of(" \t0123456789");
    if (First == StringRef::npos)
      return std::nullopt;
    Candidate = WordAt(First);
  }
  if (!Candidate)
    return std::nullopt;
  StringRef Word = Line.slice(Candidate->first, Candidate->second);
  // Keywords are matched in any case, but the style's identifiers exactly: a declared "My_Type"
  // does not cover "MY_TYPE".
  if (isFortranKeyword(Word) || llvm::is_contained(Style.MacroIdentifiers, Word))
    return std::nullopt;
  // What follows decides: "FOO bar", "FOO(x)" and "FOO :: a" look like a type or a call, while
  // "FOO = 1" is taken for an ordinary variable.
  StringRef After = Line.drop_front(Candidate->second).ltrim(" \t");
  bool Spaced = After.size() < Line.size() - Candidate->second;
  if (After.starts_with("::") || After.starts_with(",") ||
      After.starts_with("(") || (Spaced && !After.empty() && isNameStart(After.front())))
    return Word;
  return std::nullopt;
}

} // namespace

// Prints the place, the source line and a marker under the error, then perhaps a note. The
// marker's line is indented by as many blanks as the line number has digits, so that the bars line
// up.
void printSyntaxErrors(const SyntaxError &Error, raw_ostream &OS,
                       const BaseEditor &Editor) {
  StringRef Text = Editor.getText();
  TextPosition Position = Editor.getPosition(Error.begin);
  uint64_t LineStart = Editor.getLineStart(Position.line);
  StringRef Line = Text.drop_front(LineStart);
  Line = Line.take_until([](char C) { return C == '\r' || C == '\n'; });
  uint64_t LineEnd = LineStart + Line.size();
  // Clipped to the end of the first line, so an error that spans lines is underlined on that line
  // alone. Three bytes give "^~~", an empty error a bare "^".
  uint64_t Length =
      Error.end > Error.begin ? std::min(Error.end, LineEnd) - std::min(Error.begin, LineEnd) : 0;
  OS << formatv("{0}:{1}:{2}: Syntax error: {3}\n  {1} | {4}\n  {5} | {6}{7}{8}\n",
                Editor.getBufferName(), Position.line, Position.column,
                Error.kind == SyntaxErrorKind::UnexpectedConstruct
                    ? "Unexpected source construct"
                    : "Unsupported multiline string literal",
                Line, std::string(countDecimalDigits(Position.line), ' '),
                std::string(Error.begin - LineStart, ' '), "^",
                std::string(Length > 1 ? Length - 1 : 0, '~'));
  // Without a preprocessor there are no macros to suggest.
  if (!isPreprocessedSource(Text, Editor.getBufferName()))
    return;
  // The error's column is its byte offset in the line, counted from 0. The macros of the file and
  // its headers are collected only when this finds a candidate.
  std::optional<StringRef> Name = findUndeclaredMacroName(
      Line, Error.begin - LineStart, Editor.getStyle());
  // A macro that the file or a header beside it defines is known; the
  // error lies elsewhere.
  if (Name && llvm::is_contained(collectFileMacroNames(Editor.getBufferName(),
                                                       Text, {}),
                                 *Name))
    Name.reset();
  if (Name)
    OS << "  note: '" << *Name
       << "' is not known as a macro; if it is one, declare it in the style "
          "key `MacroIdentifiers` (or define it in the file or a header "
          "beside it)\n";
}

} // namespace talvo::format
