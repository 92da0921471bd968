// Module, submodule and use statements of Fortran sources, in free and
// fixed form: comments and character literals dropped, continuation lines
// joined, statements split at semicolons.
#include "frontend/fortran/ModuleScanner.h"

#include "frontend/fortran/FixedForm.h"
#include "frontend/fortran/OpenMPConditionalLines.h"
#include "frontend/fortran/Preprocessor.h"
#include "model/FileText.h"
#include "model/NameChars.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace zq {

namespace {

// Turns Fortran source text into lists of the modules, external procedures and calls found in it.
// The scanFortranModules functions preprocess a source and hand its text to scanFortranModuleText,
// which feeds it line by line to a StatementReader. The reader drops comments and literals, joins
// continued lines in Pending, and on flush passes lower-case statements to scanStatement. That
// fills the shared FortranModules, while scanStructure keeps the stack of open units that tells
// external procedures from contained ones. Lines must arrive in order, and finish must follow the
// last one.
bool isScanBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\f'; }

// Fortran names are ASCII: no locale is asked.
char lowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

std::string lower(std::string_view S) {
  std::string Out(S);
  for (char &C : Out)
    C = lowerAscii(C);
  return Out;
}

// Keeps the order of first appearance; a name already in the list is dropped.
void addOnce(std::vector<std::string> &List, std::string Name) {
  if (std::find(List.begin(), List.end(), Name) == List.end())
    List.push_back(std::move(Name));
}

// Words and punctuation of one statement (names lower case).
std::vector<std::string> wordsOf(std::string_view S) {
  // Each word holds at least one character, which scanStatement relies on when it reads W[I][0].
  // "use, intrinsic :: m" gives "use", ",", "intrinsic", "::", "m".
  std::vector<std::string> Out;
  for (size_t I = 0; I < S.size();) {
    if (isScanBlank(S[I])) {
      ++I;
    } else if (isNameChar(S[I])) {
      size_t B = I;
      while (I < S.size() && isNameChar(S[I]))
        ++I;
      Out.push_back(lower(S.substr(B, I - B)));
    } else if (S.substr(I, 2) == "::") {
      Out.emplace_back("::");
      I += 2;
    } else {
      Out.emplace_back(1, S[I++]);
    }
  }
  return Out;
}

bool isName(const std::string &W) {
  return !W.empty() && std::isalpha(static_cast<unsigned char>(W[0]));
}

// The program units open around a statement: 'u' a module, submodule,
// program or block data, 'p' a procedure, 'i' an interface block.
using OpenUnits = std::vector<char>;

// The position of "function" in a function statement (after its prefixes
// and type), or npos.
size_t functionWord(const std::vector<std::string> &W, size_t I) {
  // Depth hides what stands in parentheses. In "real(kind=8) function f(x)" the "=" is at depth 1
  // and is passed over, so the result is 6, the index of "function". At depth 0 an "=", "::" or
  // "," shows an assignment or declaration instead.
  int Depth = 0;
  for (size_t K = I; K + 1 < W.size(); ++K) {
    const std::string &X = W[K];
    Depth += X == "(" ? 1 : X == ")" ? -1 : 0;
    if (Depth == 0 && (X == "=" || X == "::" || X == ","))
      return std::string::npos;
    if (Depth == 0 && X == "function" && isName(W[K + 1]) &&
        (K + 2 == W.size() || W[K + 2] == "("))
      return K;
  }
  return std::string::npos;
}

bool isProcedurePrefix(const std::string &W) {
  return W == "recursive" || W == "pure" || W == "elemental" || W == "impure" ||
         W == "module" || W == "non_recursive";
}

// Opening and closing statements of program units, external procedures
// and calls.
void scanStructure(const std::vector<std::string> &W, size_t I, OpenUnits &Open,
                   FortranModules &Out) {
  const std::string &Head = W[I];
  // Both spellings give the same Kind: "end module" takes it from the next word, "endmodule" from
  // the rest of the head. Kinds that never open a unit here, such as "do" or "if", leave the stack
  // alone.
  if (Head.starts_with("end")) {
    std::string Kind = Head == "end" ? (I + 1 < W.size() ? W[I + 1] : "") : Head.substr(3);
    if (Kind == "interface") {
      if (!Open.empty() && Open.back() == 'i')
        Open.pop_back();
    } else if (Kind.empty() || Kind == "subroutine" || Kind == "function" || Kind == "module" ||
               Kind == "submodule" || Kind == "program" || Kind == "blockdata" ||
               Kind == "procedure" ||
               (Kind == "block" && I + 2 < W.size() && W[I + 2] == "data")) {
      // Only "end interface" may close an 'i' entry. A procedure declared inside an interface
      // block pushes its own 'p', so its end uncovers the 'i' again.
      if (!Open.empty() && Open.back() != 'i')
        Open.pop_back();
    }
    return;
  }
  if (Head == "call" && I + 1 < W.size() && isName(W[I + 1])) {
    addOnce(Out.Calls, W[I + 1]);
    return;
  }
  if (Head == "if") {
    // Finds the call in "if (x) call s": the word before "call" must be the ")" that closes the
    // condition.
    for (size_t K = I + 1; K + 1 < W.size(); ++K)
      if (W[K] == "call" && W[K - 1] == ")" && isName(W[K + 1]))
        addOnce(Out.Calls, W[K + 1]);
    return;
  }
  if ((Head == "interface" || (Head == "abstract" && I + 1 < W.size() && W[I + 1] == "interface"))) {
    Open.push_back('i');
    return;
  }
  // Requiring exactly one name after the keyword keeps assignments such as "program = 3" and
  // prefixed statements such as "module subroutine s" from opening a unit.
  if (((Head == "module" || Head == "program" || Head == "blockdata") && I + 2 == W.size() &&
       isName(W[I + 1]) && W[I + 1] != "procedure") ||
      Head == "submodule" || (Head == "block" && I + 1 < W.size() && W[I + 1] == "data")) {
    Open.push_back('u');
    return;
  }
  if (Head == "module" && I + 2 < W.size() && W[I + 1] == "procedure") {
    // A separate module procedure's body, or a list of an interface block.
    if (Open.empty() || Open.back() != 'i')
      Open.push_back('p');
    return;
  }
  size_t K = I;
  while (K < W.size() && isProcedurePrefix(W[K]))
    ++K;
  size_t NameAt = std::string::npos;
  if (K + 1 < W.size() && W[K] == "subroutine" && isName(W[K + 1]))
    NameAt = K + 1;
  else if (size_t F = functionWord(W, I); F != std::string::npos)
    NameAt = F + 1;
  if (NameAt == std::string::npos)
    return;
  // Tested before the push: a procedure is external only if nothing encloses it. The push then
  // keeps procedures contained in it out of the list.
  if (Open.empty())
    addOnce(Out.Procedures, W[NameAt]);
  Open.push_back('p');
}

// Whether a statement (lower case) may be one that the scan reads: each of
// them holds one of these words, most statements (assignments, declarations,
// control flow) none.
bool mayMatter(std::string_view Statement) {
  // This is a substring test, so "recall = 1" passes and is discarded later at the cost of
  // splitting it. The list must cover each statement kind read below: "submodule" is found through
  // "module", "blockdata" through "block". A new kind without a matching word here would never be
  // seen.
  static constexpr std::string_view Words[] = {"end",     "call",      "use",
                                               "module",  "function",  "subroutine",
                                               "program", "interface", "block"};
  return std::any_of(std::begin(Words), std::end(Words), [&](std::string_view W) {
    return Statement.find(W) != std::string_view::npos;
  });
}

void scanStatement(std::string_view Statement, OpenUnits &Open, FortranModules &Out) {
  if (!mayMatter(Statement))
    return;
  std::vector<std::string> W = wordsOf(Statement);
  // A statement label.
  size_t I = 0;
  if (I < W.size() && std::isdigit(static_cast<unsigned char>(W[I][0])))
    ++I;
  // Runs before the two-word check below, since a lone "end" must still close its unit.
  if (I < W.size())
    scanStructure(W, I, Open, Out);
  if (W.size() - I < 2)
    return;
  const std::string &Head = W[I];
  if (Head == "module") {
    const std::string &Name = W[I + 1];
    if (W.size() == I + 2 && isName(Name) && Name != "procedure" && Name != "function" &&
        Name != "subroutine")
      addOnce(Out.Provides, Name);
    return;
  }
  // "submodule (base:mid) leaf" records "base", the first name in the parentheses.
  if (Head == "submodule") {
    // submodule (parent[:ancestor]) name
    if (W[I + 1] == "(" && I + 2 < W.size() && isName(W[I + 2]))
      addOnce(Out.Uses, W[I + 2]);
    return;
  }
  if (Head != "use")
    return;
  // At least two words remain at this point, so W[I] exists after the step.
  ++I;
  bool Intrinsic = false;
  if (W[I] == ",") {
    if (I + 1 >= W.size() || (W[I + 1] != "intrinsic" && W[I + 1] != "non_intrinsic"))
      return;
    Intrinsic = W[I + 1] == "intrinsic";
    I += 2;
    if (I >= W.size() || W[I] != "::")
      return;
  }
  if (I < W.size() && W[I] == "::")
    ++I;
  // What follows the name must be a comma or the end of the statement, so "use m, only: x" is
  // accepted while "use = 3" is not.
  if (I >= W.size() || !isName(W[I]) || (I + 1 < W.size() && W[I + 1] != ","))
    return;
  // Only the written "intrinsic" keyword leaves a module out; a plain "use iso_c_binding" is
  // recorded.
  if (!Intrinsic)
    addOnce(Out.Uses, W[I]);
}

// Joins the lines of a source into statements.
class StatementReader {
public:
  StatementReader(FortranSourceForm Form, FortranModules &Out) : Form(Form), Out(Out) {}

  void line(std::string_view L) {
    // A carriage return left after a trailing "&" would hide it from freeLine, which skips only
    // blanks and tabs when looking for the continuation.
    while (!L.empty() && L.back() == '\r')
      L.remove_suffix(1);
    std::string_view Lead = L.substr(std::min(L.size(), L.find_first_not_of(" \t")));
    // A preprocessor line the compiler would have consumed; "#" in column 6
    // of fixed form marks a continuation.
    if (!Lead.empty() && Lead[0] == '#' && !(Form.FixedForm && isFixedFormContinuation(L)))
      return;
    if (Form.FixedForm)
      fixedLine(L);
    else
      freeLine(L);
  }

  void finish() { flush(); }

private:
  void fixedLine(std::string_view L) {
    if (L.empty())
      return;
    char C0 = L[0];
    // Returning without a flush leaves the pending statement open, so a continuation line after
    // the comment still joins it.
    if (C0 == 'c' || C0 == 'C' || C0 == '*' || C0 == '!' || C0 == 'd' || C0 == 'D')
      return;
    // The cut comes before the label and code are separated, so text beyond the limit never
    // reaches a statement. A length of 0 means no limit.
    if (Form.FixedLineLength && L.size() > Form.FixedLineLength)
      L = L.substr(0, Form.FixedLineLength);
    std::string_view Label, Code;
    bool Continued = false;
    size_t Tab = L.substr(0, 6).find('\t');
    if (Tab != std::string_view::npos) {
      // Tab format: a digit right after the tab marks a continuation.
      Label = L.substr(0, Tab);
      Code = L.substr(Tab + 1);
      if (!Code.empty() && Code[0] >= '1' && Code[0] <= '9') {
        Continued = true;
        Code.remove_prefix(1);
      }
    } else {
      Label = L.substr(0, std::min<size_t>(5, L.size()));
      // Index 5 is column 6: any character there but a blank or "0" continues the statement.
      Continued = L.size() > 5 && !isScanBlank(L[5]) && L[5] != '0';
      Code = L.size() > 6 ? L.substr(6) : std::string_view();
    }
    size_t First = Code.find_first_not_of(" \t");
    // While a literal is open, a leading "!" may be part of its text and does not make the line a
    // comment.
    bool NoCode = First == std::string_view::npos || (Code[First] == '!' && !Quote);
    if (!Continued && NoCode)
      return; // a blank or comment line
    // Only the arrival of a new initial line shows that the previous statement is complete. The
    // blank after the label keeps "   10" and "call s" from merging into one word.
    if (!Continued) {
      flush();
      Pending.assign(Label);
      Pending.push_back(' ');
    }
    appendCode(Code);
  }

  void freeLine(std::string_view L) {
    size_t First = L.find_first_not_of(" \t");
    if (First == std::string_view::npos)
      return;
    std::string_view Code = L.substr(First);
    if (Code[0] == '!' && Quote == 0)
      return; // a comment line leaves a continuation pending
    // Dropping the leading "&" lets a split name join: "use iso_c_&" followed by "&binding"
    // becomes "use iso_c_binding".
    if (Continuing && Code[0] == '&')
      Code.remove_prefix(1);
    if (!Continuing)
      flush();
    Continuing = false;
    appendCode(Code);
    // A trailing "&" (outside comments) continues the statement.
    size_t Last = Pending.find_last_not_of(" \t");
    // Pending is tested instead of the line because comments are already gone from it: "use a, & !
    // note" still continues.
    if (Last != std::string::npos && Pending[Last] == '&') {
      Pending.resize(Last);
      Continuing = true;
    }
  }

  // Appends code without comments; character literals become "''".
  void appendCode(std::string_view Code) {
    for (size_t I = 0; I < Code.size(); ++I) {
      char C = Code[I];
      if (Quote) {
        if (C == Quote) {
          // A doubled quote stands for one quote character inside the literal, so 'it''s' stays
          // open until its last quote.
          if (I + 1 < Code.size() && Code[I + 1] == Quote) {
            ++I;
            continue;
          }
          Quote = 0;
          Pending += "''";
        } else if (C == '&' && !Form.FixedForm &&
                   Code.find_first_not_of(" \t", I + 1) == std::string_view::npos) {
          Pending.push_back('&'); // the literal goes on on the next line
          return;
        }
        continue;
      }
      if (C == '\'' || C == '"') {
        Quote = C;
        continue;
      }
      if (C == '!')
        break;
      Pending.push_back(C);
    }
    // A literal open at the end of a line that does not continue it ends there.
    if (Quote && Form.FixedForm == false &&
        (Pending.empty() || Pending.back() != '&')) {
      Quote = 0;
      Pending += "''";
    }
  }

  void flush() {
    // Names are read in lower case; character literals are "''" by now.
    for (char &C : Pending)
      C = lowerAscii(C);
    // Rest is a view into Pending, which must not change until the loop ends. Semicolons inside
    // literals are already gone, so each one left separates statements: "use a; use b" is scanned
    // as two.
    std::string_view Rest = Pending;
    while (true) {
      size_t Semicolon = Rest.find(';');
      scanStatement(Rest.substr(0, Semicolon), Open, Out);
      if (Semicolon == std::string_view::npos)
        break;
      Rest.remove_prefix(Semicolon + 1);
    }
    Pending.clear();
    Continuing = false;
    // A fixed-form literal may stay open at the end of a line, as only the next line tells whether
    // it continues. A new statement ends it here.
    if (Form.FixedForm)
      Quote = 0;
  }

  FortranSourceForm Form;
  FortranModules &Out;
  // Lives across statements and lines; its last entry is the innermost open unit.
  OpenUnits Open;
  std::string Pending;
  // Set only in free form, where the line itself announces that it continues.
  bool Continuing = false;
  // The delimiter of the open character literal, or 0 outside one.
  char Quote = 0;
};

bool hasFixedFormExtension(std::string_view Path) {
  // A dot followed by a slash belongs to a directory: "src.d/main" has no extension.
  size_t Dot = Path.find_last_of('.');
  if (Dot == std::string_view::npos || Path.find('/', Dot) != std::string_view::npos)
    return false;
  std::string Ext = lower(Path.substr(Dot + 1));
  return Ext == "f" || Ext == "for" || Ext == "ftn" || Ext == "f77" || Ext == "fpp";
}

// Whether the source itself could be read (the only fatal message).
bool readable(const PreprocessedSource &P) {
  return std::none_of(P.Messages.begin(), P.Messages.end(),
                      [](const ZQOpaqueMessage &M) { return M.Severity == SeverityFatal; });
}

} // namespace

bool isIntrinsicModule(const std::string &Name) {
  static constexpr std::array<const char *, 8> Names = {
      "iso_fortran_env", "iso_c_binding", "ieee_arithmetic", "ieee_exceptions",
      "ieee_features",   "omp_lib",       "omp_lib_kinds",   "openacc"};
  std::string L = lower(Name);
  return std::find(Names.begin(), Names.end(), L) != Names.end();
}

FortranModules scanFortranModuleText(std::string_view Text, FortranSourceForm Form) {
  FortranModules Out;
  Out.Readable = true;
  StatementReader Reader(Form, Out);
  size_t Begin = 0;
  while (Begin < Text.size()) {
    size_t End = Text.find('\n', Begin);
    if (End == std::string_view::npos)
      End = Text.size();
    Reader.line(Text.substr(Begin, End - Begin));
    Begin = End + 1;
  }
  // The last statement is still pending when the text runs out, and would be lost without this
  // call.
  Reader.finish();
  return Out;
}

FortranSourceForm sourceFormOf(const ZQOpaqueInvocation &Inv, unsigned Input) {
  FortranSourceForm Form;
  // An index beyond the inputs gives free form.
  Form.FixedForm = Input < Inv.Inputs.size() && isFixedForm(Inv, Input);
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view A = Inv.Args[I];
    if (A == "-ffixed-line-length-none" || A == "-ffixed-line-length-0")
      Form.FixedLineLength = 0;
    else if (A.substr(0, 20) == "-ffixed-line-length-") {
      // Digits are gathered from the left: "132" gives 1, 13, 132. If several length options are
      // given, the last one wins.
      unsigned N = 0;
      for (char C : A.substr(20))
        N = std::isdigit(static_cast<unsigned char>(C)) ? N * 10 + unsigned(C - '0') : N;
      Form.FixedLineLength = N;
    } else if (A == "-extend-source" || A == "-132" || A == "-Mextend")
      Form.FixedLineLength = 132;
  }
  return Form;
}

FortranModules scanFortranModules(const ZQOpaqueInvocation &Inv, unsigned Input) {
  PreprocessedSource P = preprocessInput(Inv, Input);
  // The empty result has Readable false, which tells a failed read from a source without modules.
  if (!readable(P))
    return {};
  FortranSourceForm Form = sourceFormOf(Inv, Input);
  bool OpenMP = compilesOpenMP(Inv);
  // Has to precede the scan, which would otherwise drop the "!$" lines as comments. The sentinel
  // is replaced by two blanks, so fixed-form columns stay in place.
  if (OpenMP)
    enableOpenMPConditionalLines(P.Text, Form.FixedForm);
  FortranModules Out = scanFortranModuleText(P.Text, Form);
  // Statements of the files that "include" lines bring in, in the
  // includer's source form.
  for (const std::string &Included : P.FortranIncludes)
    if (std::optional<std::string> Text = readFileText(Included)) {
      if (OpenMP)
        enableOpenMPConditionalLines(*Text, Form.FixedForm);
      // Each included text gets its own reader, starting with no open units or pending statement.
      // Its names follow those already collected, without duplicates; a file that cannot be read
      // is skipped.
      FortranModules More = scanFortranModuleText(*Text, Form);
      for (std::string &M : More.Provides)
        addOnce(Out.Provides, std::move(M));
      for (std::string &M : More.Uses)
        addOnce(Out.Uses, std::move(M));
      for (std::string &M : More.Procedures)
        addOnce(Out.Procedures, std::move(M));
      for (std::string &M : More.Calls)
        addOnce(Out.Calls, std::move(M));
    }
  return Out;
}

FortranModules scanFortranModules(const std::string &Path) {
  PreprocessorOptions Options;
  Options.WorkingDirectory = std::filesystem::path(Path).parent_path().string();
  Options.FixedForm = hasFixedFormExtension(Path);
  Options.Preprocess = isPreprocessedFortran(Path);
  PreprocessedSource P = preprocessFile(Path, Options);
  if (!readable(P))
    return {};
  // With no command to consult, the line length keeps its default of 72 and "!$" lines are not
  // enabled.
  FortranSourceForm Form;
  Form.FixedForm = Options.FixedForm;
  return scanFortranModuleText(P.Text, Form);
}

} // namespace zq
