// Reading the names of every branch of the preprocessor conditionals.
#include "codegen/ConditionalNames.h"

#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/OpenMPConditionalLines.h"
#include "model/NameChars.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace zq {

namespace {

// The lookup is exact and the table is lower case, so callers must lower the word first, as
// namesOfLine does when it builds its tokens.
bool isKeyword(std::string_view W) {
  static const std::set<std::string_view> Words = {
      "abstract", "access", "action", "advance", "allocatable", "allocate", "assign",
      "associate", "asynchronous", "backspace", "bind", "block", "blocksize", "call",
      "case", "character", "class", "close", "common", "complex", "concurrent", "contains",
      "contiguous", "continue", "critical", "cycle", "data", "deallocate", "default",
      "dimension", "do", "double", "elemental", "else", "elseif", "elsewhere", "end",
      "endblock", "enddo", "endfile", "endif", "endselect", "endwhere", "entry", "enum",
      "enumerator", "equivalence", "err", "exit", "extends", "external", "file", "final",
      "flush", "fmt", "forall", "form", "format", "function", "generic", "go", "goto",
      "if", "implicit", "import", "impure", "in", "include", "inout", "inquire", "integer",
      "intent", "interface", "intrinsic", "iomsg", "iostat", "kind", "len", "local",
      "logical", "module", "namelist", "none", "non_overridable", "nopass", "nullify",
      "only", "open", "operator", "optional", "out", "parameter", "pass", "pause",
      "pointer", "position", "precision", "print", "private", "procedure", "program",
      "protected", "public", "pure", "read", "real", "recl", "recursive", "result",
      "return", "rewind", "save", "select", "sequence", "shared", "stat", "status", "stop",
      "submodule", "subroutine", "target", "then", "to", "type", "unit", "use", "value",
      "volatile", "wait", "where", "while", "write"};
  return Words.count(W) != 0;
}

// Asked only about the first word of a line. "double precision" is caught by its first word; the
// spelling without a blank has an entry of its own.
bool isDeclarationWord(std::string_view W) {
  static const std::set<std::string_view> Words = {
      "integer", "real", "double", "complex", "logical", "character", "type",
      "class", "dimension", "doubleprecision", "doublecomplex"};
  return Words.count(W) != 0;
}

std::string lowerCase(std::string_view S) {
  std::string Out(S);
  // The cast to unsigned char is needed: std::tolower is undefined for a negative char.
  for (char &C : Out)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Out;
}

/// The directive word of a preprocessor line ("if", "ifdef", "endif",
/// ...), or empty for other lines.
std::string directiveOf(std::string_view Line) {
  size_t At = Line.find_first_not_of(" \t");
  if (At == std::string_view::npos || Line[At] != '#')
    return "";
  At = Line.find_first_not_of(" \t", At + 1);
  // A lone "#" gives a non-empty result, so that callers still treat the line as a directive and
  // not as Fortran.
  if (At == std::string_view::npos)
    return "#";
  size_t E = At;
  // Only letters belong to the word, so "#if(X)" gives "if" although no blank follows it.
  while (E < Line.size() && std::isalpha(static_cast<unsigned char>(Line[E])))
    ++E;
  return lowerCase(Line.substr(At, E - At));
}

bool isCommentLine(std::string_view L, bool Fixed) {
  size_t First = L.find_first_not_of(" \t\r");
  // Blank lines count as comments too. This return also ensures that the line has a first
  // character for the column 1 test below.
  if (First == std::string_view::npos || L[First] == '!')
    return true;
  char C = L[0];
  return Fixed && (C == 'c' || C == 'C' || C == '*' || C == 'd' || C == 'D');
}

/// The word after a directive's own word ("N" of "#define N 10"), as
/// written.
std::string directiveArgument(std::string_view Line) {
  // The line must hold a '#'; callers make sure of it by asking directiveOf first.
  size_t At = Line.find('#');
  At = Line.find_first_not_of(" \t", At + 1);
  // When nothing follows the '#', At is npos: this loop does not run, the next search finds
  // nothing either, and the result is empty.
  while (At < Line.size() && std::isalpha(static_cast<unsigned char>(Line[At])))
    ++At;
  At = Line.find_first_not_of(" \t", At);
  if (At == std::string_view::npos)
    return "";
  // The name ends at the first character that cannot be part of one, so "#define F(x) x" gives
  // "F".
  size_t E = At;
  while (E < Line.size() && isNameChar(Line[E]))
    ++E;
  return std::string(Line.substr(At, E - At));
}

/// The macros that every selection of macros defines before End: those
/// defined outside conditionals, and the defaults of "#ifndef N" followed
/// by "#define N", which hold when the command does not define N itself.
std::set<std::string> macrosOfEveryBranch(const std::string &Text, size_t End) {
  std::set<std::string> Out;
  int Depth = 0;
  std::string Guard; // the macro of an "#ifndef" just opened
  // Example: "#ifndef N" raises Depth to 1 and leaves "N" in Guard; "#define N 10" on the next
  // line then matches Guard and N is kept. The same define under "#ifdef M" finds Guard empty and
  // is ignored.
  for (size_t Pos = 0; Pos < End;) {
    size_t E = Text.find('\n', Pos);
    if (E == std::string::npos || E > End)
      E = End;
    std::string_view Line(Text.data() + Pos, E - Pos);
    std::string D = directiveOf(Line);
    // Starts empty on each line, so a guard holds only up to the next line that counts.
    std::string Pending;
    if (D == "if" || D == "ifdef" || D == "ifndef") {
      ++Depth;
      if (D == "ifndef")
        Pending = directiveArgument(Line);
    } else if (D == "endif") {
      // An #endif without its opening line must not take the depth below zero, or later defines
      // would be judged at the wrong level.
      Depth = Depth > 0 ? Depth - 1 : 0;
    } else if (D == "define") {
      std::string Name = directiveArgument(Line);
      if (Depth == 0 || (Depth == 1 && Name == Guard))
        Out.insert(Name);
    } else if (D == "undef") {
      // Done at any depth: if even one branch undefines the macro, it no longer holds for every
      // selection.
      Out.erase(directiveArgument(Line));
    }
    // Blank lines and '!' comments between "#ifndef N" and "#define N" keep the guard; a statement
    // or another directive ends it.
    if (!D.empty() || !isCommentLine(Line, false))
      Guard = Pending;
    Pos = E + 1;
  }
  return Out;
}

/// The names one statement line uses, and the names it declares; words
/// that are macros of every selection are no names of the program.
void namesOfLine(std::string_view L, bool Fixed, ConditionalNames &Out,
                 const std::set<std::string> &Macros) {
  // Fixed form keeps statements in columns 7 to 72. A line of 80 characters is cut to the 66 from
  // offset 6; one of 6 or fewer has no statement text.
  if (Fixed)
    L = L.size() > 72 ? L.substr(6, 66) : L.size() > 6 ? L.substr(6) : std::string_view();
  struct Token {
    std::string Word;
    char Before = 0; // the character before it, blanks aside
    char After = 0;  // the character after it, blanks aside
    char AfterNext = 0;
    int Depth = 0;
  };
  std::vector<Token> Tokens;
  int Depth = 0;
  char Last = 0;
  for (size_t I = 0; I < L.size();) {
    char C = L[I];
    // Strings are skipped whole further down, so a '!' inside one never gets here.
    if (C == '!')
      break;
    if (C == '\'' || C == '"') {
      // An unclosed string takes the rest of the line. A doubled quote, as in 'it''s', reads as
      // two strings side by side, which skips the same text.
      size_t E = L.find(C, I + 1);
      I = E == std::string_view::npos ? L.size() : E + 1;
      Last = C;
      continue;
    }
    if (C == '.' && I + 1 < L.size() && std::isalpha(static_cast<unsigned char>(L[I + 1]))) {
      // .and., .true., ...: skipped with their dots.
      size_t E = I + 1;
      while (E < L.size() && std::isalpha(static_cast<unsigned char>(L[E])))
        ++E;
      if (E < L.size() && L[E] == '.') {
        I = E + 1;
        Last = '.';
        continue;
      }
    }
    if (std::isdigit(static_cast<unsigned char>(C))) {
      // Numbers with their exponents and kinds (1.0d0, 2e-3_dp).
      while (I < L.size() && (isNameChar(L[I]) || L[I] == '.' ||
                              ((L[I] == '-' || L[I] == '+') && I > 0 &&
                               (L[I - 1] == 'e' || L[I - 1] == 'E' || L[I - 1] == 'd' ||
                                L[I - 1] == 'D'))))
        ++I;
      Last = '0';
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(C))) {
      size_t E = I;
      while (E < L.size() && isNameChar(L[E]))
        ++E;
      // Compared as written, before the word is lowered, because preprocessor macros are
      // case-sensitive: with a macro N, "N" is dropped but "n" is still a name.
      if (Macros.count(std::string(L.substr(I, E - I)))) {
        I = E;
        Last = 'a';
        continue;
      }
      Token T;
      T.Word = lowerCase(L.substr(I, E - I));
      T.Before = Last;
      T.Depth = Depth;
      // After skips blanks, while AfterNext is the character directly behind it; together they
      // tell "=" from "==" and ":" from "::".
      size_t N = L.find_first_not_of(" \t", E);
      T.After = N == std::string_view::npos ? 0 : L[N];
      T.AfterNext = N == std::string_view::npos || N + 1 >= L.size() ? 0 : L[N + 1];
      Tokens.push_back(std::move(T));
      I = E;
      Last = 'a';
      continue;
    }
    if (C == '(')
      ++Depth;
    else if (C == ')')
      --Depth;
    // Blanks leave Last alone, so "a % b" still marks b as a component.
    if (C != ' ' && C != '\t' && C != '\r')
      Last = C;
    ++I;
  }
  bool Declaration = !Tokens.empty() && isDeclarationWord(Tokens.front().Word);
  if (!Tokens.empty() && Tokens.front().Word == "implicit")
    Out.Declared.insert("implicit");
  for (size_t K = 0; K < Tokens.size(); ++K) {
    const Token &T = Tokens[K];
    // "tol" in "f(x, tol=1)" names a dummy argument, not a variable here. At depth 0 the same form
    // is an assignment and its name counts as used.
    bool KeywordArgument = T.Depth > 0 && T.After == '=' && T.AfterNext != '=';
    // Before must be 'a' so that nothing but blanks stands between "call" and the name.
    bool Called = K > 0 && Tokens[K - 1].Word == "call" && T.Before == 'a';
    bool Component = T.Before == '%';
    // "outer: do" names a construct; the second colon test keeps "integer :: n" out.
    bool ConstructName = T.Depth == 0 && T.After == ':' && T.AfterNext != ':';
    if (Called)
      Out.Called.insert(T.Word);
    if (KeywordArgument || Called || Component || ConstructName)
      continue;
    // There is no continue after this insert: a declared name normally goes on into Used as well,
    // so a name in Used may also be in Declared.
    if (Declaration && T.Depth == 0 && !isKeyword(T.Word))
      Out.Declared.insert(T.Word);
    if (isKeyword(T.Word) || intrinsicOf(T.Word).Kind != IntrinsicKind::None)
      continue;
    Out.Used.insert(T.Word);
  }
}

} // namespace

ConditionalNames conditionalNamesIn(const std::string &Text, size_t Begin, size_t End,
                                    bool FixedForm) {
  ConditionalNames Out;
  // Only the range is searched: a unit's range is searched once per unit.
  if (Begin >= End || End > Text.size())
    return Out;
  // A quick way out: directives need a '#' and OpenMP's conditional lines a '$', so a range
  // without either has nothing to collect.
  std::string_view Range = std::string_view(Text).substr(Begin, End - Begin);
  if (Range.find('#') == std::string_view::npos && Range.find('$') == std::string_view::npos)
    return Out;
  // Read from the start of the text and not from Begin, since macros defined above the range hold
  // inside it.
  std::set<std::string> Macros = macrosOfEveryBranch(Text, End);
  int Depth = 0;
  for (size_t Pos = Begin; Pos < End;) {
    size_t E = Text.find('\n', Pos);
    if (E == std::string::npos || E > End)
      E = End;
    std::string_view Line(Text.data() + Pos, E - Pos);
    std::string D = directiveOf(Line);
    // #else and #elif leave Depth as it is, which is how the lines of every branch get read.
    if (D == "if" || D == "ifdef" || D == "ifndef") {
      ++Depth;
      Out.Conditional = true;
    } else if (D == "endif") {
      Depth = Depth > 0 ? Depth - 1 : 0;
    } else if (size_t At = D.empty() ? openMPConditionalSentinelAt(Line, FixedForm)
                                      : std::string_view::npos;
               At != std::string_view::npos) {
      // The sentinel becomes two blanks instead of being removed: its '!' would end the scan, and
      // a shorter line would shift the columns that fixed form is cut by.
      std::string Code(Line);
      Code.replace(At, 2, "  ");
      // Collected apart, so that used and called names go to the OpenMP sets even when the line
      // also lies under an #if; declared names join the common set.
      ConditionalNames OpenMPLine;
      namesOfLine(Code, FixedForm, OpenMPLine, Macros);
      Out.Conditional = true;
      Out.UsedOnOpenMPLines.insert(OpenMPLine.Used.begin(), OpenMPLine.Used.end());
      Out.CalledOnOpenMPLines.insert(OpenMPLine.Called.begin(), OpenMPLine.Called.end());
      Out.Declared.insert(OpenMPLine.Declared.begin(), OpenMPLine.Declared.end());
    } else if (D.empty() && Depth > 0 && !isCommentLine(Line, FixedForm)) {
      namesOfLine(Line, FixedForm, Out, Macros);
    }
    // Whatever a directive line holds, and lines it continues, are not
    // Fortran.
    Pos = E + 1;
    // Skips the lines a directive continues with a trailing backslash, so the body of a macro of
    // several lines is not read as statements.
    while (!D.empty() && Pos < End && E > 0 && Text[E - 1] == '\\') {
      E = Text.find('\n', Pos);
      if (E == std::string::npos || E > End)
        E = End;
      Pos = E + 1;
    }
  }
  return Out;
}

} // namespace zq
