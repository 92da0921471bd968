// The Fortran preprocessor: directives, conditionals, includes and macro
// expansion, line by line, with the origin of every output byte.
#include "frontend/fortran/Preprocessor.h"

#include "frontend/fortran/ConditionExpression.h"
#include "frontend/fortran/FortranInclude.h"
#include "frontend/fortran/MacroExpander.h"
#include "model/FileText.h"
#include "model/MessageId.h"
#include "model/NameChars.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

namespace zq {

namespace {

using fpp::Token;
using fpp::TokenKind;

// Turns one source text into preprocessed text plus a table of runs that ties output bytes to a
// file and offset. The entry functions at the end build a Preprocessor, whose run() registers the
// main file, reads macro files and forced includes, then walks the main file line by line. A line
// is a directive, skipped text or code; code is copied when no macro can touch it, and otherwise
// tokenized and expanded. Included files recurse through the same walk, sharing macros and output
// but with their own stack of conditionals. Text is appended through emit(), which keeps text and
// runs in step.
constexpr unsigned MaxIncludeDepth = 200;
// Lines that the arguments of one function-like macro may span.
constexpr unsigned MaxArgumentLines = 64;

// The line feed is missing here because splitLines has already cut it off. The carriage return
// counts as blank so that trimming also cleans lines that end in CR LF.
bool isDirectiveBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\f' || C == '\v'; }

std::string_view trim(std::string_view S) {
  while (!S.empty() && isDirectiveBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && isDirectiveBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

// Cuts a leading identifier off S and returns it, leaving S at the byte after it. With no
// identifier in front the result is empty and S is unchanged, which callers use to detect a
// missing name.
std::string_view takeIdentifier(std::string_view &S) {
  size_t N = 0;
  if (!S.empty() && isNameStart(S[0]))
    while (N < S.size() && isNameChar(S[N]))
      ++N;
  std::string_view Out = S.substr(0, N);
  S.remove_prefix(N);
  return Out;
}

// Directive text without its C comments ("/* ... */" becomes a blank).
std::string withoutComments(std::string_view S) {
  std::string Out;
  char Quote = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (Quote) {
      Out.push_back(C);
      if (C == '\\' && I + 1 < S.size())
        Out.push_back(S[++I]);
      else if (C == Quote)
        Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
      Out.push_back(C);
    } else if (C == '/' && I + 1 < S.size() && S[I + 1] == '*') {
      size_t End = S.find("*/", I + 2);
      I = End == std::string_view::npos ? S.size() : End + 1;
      Out.push_back(' ');
    } else {
      Out.push_back(C);
    }
  }
  return Out;
}

// Whether directive text ends inside a C comment.
bool opensComment(std::string_view S) {
  // Follows quotes by the same rules as withoutComments. The two must agree, because directive()
  // uses this answer to decide how many lines to join before it strips the comments.
  char Quote = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (Quote) {
      if (C == '\\')
        ++I;
      else if (C == Quote)
        Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '/' && I + 1 < S.size() && S[I + 1] == '*') {
      size_t End = S.find("*/", I + 2);
      if (End == std::string_view::npos)
        return true;
      I = End + 1;
    }
  }
  return false;
}

// One open #if group on the stack. Taken, once true, stays true and blocks each later #elif and
// #else of the group.
struct Conditional {
  std::string Directive; // "if", "ifdef", "ifndef"
  // Where the opening directive starts; a group that is never closed is reported there.
  uint64_t Offset = 0;
  bool ParentActive = true;
  bool Taken = false; // some branch was (or can no longer be) taken
  bool Active = false;
  bool SawElse = false;
};

struct LineSpan {
  size_t Begin = 0; // offset of the first byte
  size_t End = 0;   // offset of the line feed, or the end of the text
};

// A line feed at the very end opens no further line: "a\nb\n" gives {0,1} and {2,3}. addFile
// treats a final line feed the same way, so both agree on the number of lines. A carriage return
// stays part of its line.
std::vector<LineSpan> splitLines(std::string_view Text) {
  std::vector<LineSpan> Out;
  size_t Begin = 0;
  while (Begin < Text.size()) {
    size_t End = Text.find('\n', Begin);
    if (End == std::string_view::npos)
      End = Text.size();
    Out.push_back({Begin, End});
    Begin = End + 1;
  }
  return Out;
}

// Holds the state of one run. Options and Out are kept by reference and must outlive the object.
// The macro table and the set of once files last for the whole run, while the conditional stack
// belongs to the file being walked.
class Preprocessor {
public:
  Preprocessor(const PreprocessorOptions &Options, PreprocessedSource &Out)
      : Options(Options), Out(Out) {
    // Applied in order, so an undefine affects the definitions before it and not those after it.
    for (const PreprocessorOptions::MacroDefinition &D : Options.Macros) {
      if (!D.Body) {
        Macros.undefine(D.Name);
        continue;
      }
      fpp::Macro M;
      M.Name = D.Name;
      M.Body = *D.Body;
      M.FunctionLike = D.FunctionLike;
      M.Parameters = D.Parameters;
      // The options spell a variadic macro with a last parameter "..."; the macro table takes a
      // flag instead, just as defineDirective sets it.
      if (!M.Parameters.empty() && M.Parameters.back() == "...") {
        M.Parameters.pop_back();
        M.Variadic = true;
      }
      Macros.define(std::move(M));
    }
  }

  void run(std::string Text, const std::string &Path) {
    Out.Text.reserve(Text.size() + Text.size() / 8);
    // The main file must be registered first to get index 0, and the includes below report their
    // failures against it at offset 0.
    unsigned Main = addFile(Path, std::move(Text));
    if (Options.Preprocess) {
      for (const std::string &Macros : Options.MacroFiles) {
        // Macro files take the full include path so that their definitions reach the table. Text
        // and runs are then cut back together to the sizes noted here, since a run left behind
        // would point past the text. Their entries in Files and Includes, and their messages,
        // stay.
        size_t TextSize = Out.Text.size(), RunCount = Out.Runs.size();
        includeFile(Macros, Main, 0, 1);
        Out.Text.resize(TextSize);
        Out.Runs.resize(RunCount);
      }
      for (const std::string &Forced : Options.ForcedIncludes)
        includeFile(Forced, Main, 0, 1);
    }
    processFile(Main, 0);
  }

private:
  // Files, LineStarts and Texts grow together here and share one index. Each call adds an entry,
  // so a file that is read twice has two indexes.
  unsigned addFile(const std::string &Path, std::string Text) {
    unsigned Index = static_cast<unsigned>(Out.Files.size());
    Out.Files.push_back(Path);
    std::vector<uint64_t> Starts{0};
    for (size_t I = 0; I < Text.size(); ++I)
      if (Text[I] == '\n' && I + 1 < Text.size())
        Starts.push_back(I + 1);
    Out.LineStarts.push_back(std::move(Starts));
    Texts.push_back(std::move(Text));
    return Index;
  }

  void addInclude(const std::string &Path) {
    if (IncludeSet.insert(Path).second)
      Out.Includes.push_back(Path);
  }

  ZQOpaquePosition position(unsigned File, uint64_t Offset) const {
    const std::vector<uint64_t> &Starts = Out.LineStarts[File];
    auto It = std::upper_bound(Starts.begin(), Starts.end(), Offset);
    size_t Line = static_cast<size_t>(It - Starts.begin());
    return makePosition(Out.Files[File], static_cast<unsigned>(Line),
                        static_cast<unsigned>(Offset - Starts[Line - 1] + 1), Offset);
  }

  void report(int Severity, int Id, std::string Text, unsigned File, uint64_t Offset) {
    Out.Messages.push_back(makeMessage(Severity, Id, std::move(Text), position(File, Offset)));
  }
  void error(std::string Text, unsigned File, uint64_t Offset) {
    report(SeverityError, MessageParseError, std::move(Text), File, Offset);
  }

  // Output: a copy of source bytes, or the expansion of a macro.
  void emit(std::string_view Text, unsigned File, uint64_t SourceOffset, bool Expansion) {
    // An empty piece would add a run without bytes, and two runs could then start at the same
    // output offset.
    if (Text.empty())
      return;
    uint64_t At = Out.Text.size();
    bool Merge = false;
    if (!Out.Runs.empty()) {
      const PreprocessedRun &L = Out.Runs.back();
      // A copy extends the last run only if it goes on from it byte for byte: when that run maps
      // output 5 to source 20, a copy at output 9 must come from source 24. An expansion extends
      // it when it has the same origin. Without merging, a line that went through the tokenizer
      // would give one run per token.
      Merge = L.File == File && L.Expansion == Expansion &&
              (Expansion ? L.SourceOffset == SourceOffset
                         : L.SourceOffset + (At - L.OutputOffset) == SourceOffset);
    }
    if (!Merge) {
      unsigned Line = lineOf(File, SourceOffset);
      unsigned Column = static_cast<unsigned>(SourceOffset - Out.LineStarts[File][Line - 1] + 1);
      Out.Runs.push_back({At, File, SourceOffset, Line, Column, Expansion});
    }
    Out.Text.append(Text);
  }

  // The line feed that ends a line; the last line may have none.
  void emitLineEnd(unsigned File, uint64_t LineEnd) {
    if (LineEnd < Texts[File].size())
      emit("\n", File, LineEnd, false);
  }

  void emitTokens(const std::vector<Token> &Tokens, unsigned File) {
    for (const Token &T : Tokens) {
      if (T.Kind == TokenKind::Newline && !T.Expanded)
        continue; // joined argument lines; their line feeds follow the line
      emit(T.Text, File, T.Origin, T.Expanded);
    }
  }

  // The top entry is enough, because an entry becomes active only if the text around its group was
  // active.
  bool active() const { return Conds.empty() || Conds.back().Active; }

  // The 1-based line of an offset.
  unsigned lineOf(unsigned File, uint64_t Offset) const {
    const std::vector<uint64_t> &Starts = Out.LineStarts[File];
    return static_cast<unsigned>(std::upper_bound(Starts.begin(), Starts.end(), Offset) -
                                 Starts.begin());
  }

  void defineSpecials(unsigned File, uint64_t Offset) {
    // Has to come before an expansion, as the line changes from call to call. The file is set
    // again only when it differs from the last one, which includes the return from an included
    // file.
    Macros.setLine(lineOf(File, Offset));
    if (File != PlaceFile) {
      Macros.setFile(*Out.Files[File]);
      PlaceFile = File;
    }
  }

  // ---- files and lines ----

  void processFile(unsigned File, unsigned Depth) {
    // The includer's open groups are set aside so that an #else or #endif in this file cannot
    // touch them. An #include is acted on only in active text, so an empty stack is the right
    // start. The second swap restores them once this file's unterminated groups are reported.
    std::vector<Conditional> Outer;
    std::swap(Outer, Conds);
    // Carries an open character literal from line to line; it is local, so a literal never runs on
    // into or out of an included file.
    fpp::FortranLineState State;
    const std::string &Text = Texts[File];
    std::vector<LineSpan> Lines = splitLines(Text);
    for (size_t I = 0; I < Lines.size();) {
      std::string_view L = std::string_view(Text).substr(Lines[I].Begin, Lines[I].End - Lines[I].Begin);
      if (Options.Preprocess && isDirective(L)) {
        I = directive(File, Lines, I, Depth);
        continue;
      }
      // Lines and line feeds are copied in source order without gaps, so emit() merges them into a
      // single run over the whole text.
      if (!Options.Preprocess) {
        fortranInclude(File, L, Lines[I].Begin, Depth);
        emit(L, File, Lines[I].Begin, false);
        emitLineEnd(File, Lines[I].End);
        ++I;
        continue;
      }
      // Tested before codeLines is called, so Fortran include lines in skipped text are not looked
      // up.
      if (!active()) {
        emitLineEnd(File, Lines[I].End);
        ++I;
        continue;
      }
      I = codeLines(File, Lines, I, State, Depth);
    }
    for (const Conditional &C : Conds)
      error("unterminated #" + C.Directive, File, C.Offset);
    std::swap(Outer, Conds);
  }

  // How a fixed-form line's first columns read: a comment line is one
  // comment; the sentinel of "c$omp" lines, and the label and continuation
  // columns, are not names (Skip: the columns before the tokens).
  struct FixedColumns {
    bool Comment = false;
    size_t Skip = 0;
  };
  // "c text" is a comment. "c$omp" gets Skip 2, so its tokens start at "omp". Five blanks and an
  // "&" in column 6 get Skip 6, while a blank or "0" in column 6 marks an initial line and leaves
  // Skip at 0.
  static FixedColumns fixedColumns(std::string_view L) {
    FixedColumns F;
    if (L.empty())
      return F;
    char C = L[0];
    bool CommentMark = C == 'c' || C == 'C' || C == '*' || C == '!';
    if (CommentMark && !(L.size() > 1 && L[1] == '$')) {
      F.Comment = true;
      return F;
    }
    if (CommentMark)
      F.Skip = 2;
    else if (L.size() > 5 && std::all_of(L.begin(), L.begin() + 5, isDirectiveBlank) &&
             L[5] != ' ' && L[5] != '0')
      F.Skip = 6;
    return F;
  }

  // Whether L is a directive line: "#" first on it, but for a fixed-form
  // continuation mark in column 6 ("     #  text"), which the compiler's
  // preprocessor, reading directives from column 1 only, leaves alone.
  bool isDirective(std::string_view L) const {
    std::string_view Lead = trim(L);
    return !Lead.empty() && Lead[0] == '#' && !(Options.FixedForm && fixedColumns(L).Skip == 6);
  }

  // Tokens of one code line; fixed-form comment lines are one comment.
  std::vector<Token> lineTokens(std::string_view L, size_t Base, fpp::FortranLineState &State) {
    if (Options.FixedForm && !L.empty()) {
      FixedColumns F = fixedColumns(L);
      if (F.Comment) {
        Token T;
        T.Kind = TokenKind::Comment;
        T.Text = std::string(L);
        T.Origin = Base;
        return {T};
      }
      // The skipped columns become one punctuation token, so no macro name is found in them. The
      // rest is tokenized with its base moved by the same amount, which keeps the origins exact.
      if (F.Skip) {
        Token T;
        T.Kind = TokenKind::Punct;
        T.Text = std::string(L.substr(0, F.Skip));
        T.Origin = Base;
        std::vector<Token> Rest =
            fpp::tokenize(L.substr(F.Skip), fpp::TextMode::Fortran, Base + F.Skip, &State);
        Rest.insert(Rest.begin(), std::move(T));
        return Rest;
      }
    }
    return fpp::tokenize(L, fpp::TextMode::Fortran, Base, &State);
  }

  // Whether a code line comes out exactly as written, which most lines do:
  // no name in it that a macro defines, and no character literal that could
  // go on to the next line. Names in comments and in numbers ("1.e5_dp")
  // count as well: a line that only may need expanding takes the tokens.
  bool readsAsWritten(std::string_view L, const fpp::FortranLineState &State) const {
    // The start of this line is still inside a literal from the line before, and only the
    // tokenizer can tell where that ends.
    if (State.OpenQuote)
      return false;
    size_t I = 0;
    if (Options.FixedForm) {
      FixedColumns F = fixedColumns(L);
      if (F.Comment)
        return true;
      I = F.Skip;
    }
    while (I < L.size()) {
      char C = L[I];
      // Any quote sends the line to the tokenizer, even when the literal closes on the same line,
      // because only that path updates the state for the next line.
      if (C == '\'' || C == '"')
        return false;
      if (!isNameChar(C)) {
        ++I;
        continue;
      }
      // The run of name characters is read whole, so a macro AB is not found inside XAB. A run
      // that starts with a digit is no name.
      size_t Begin = I;
      while (I < L.size() && isNameChar(L[I]))
        ++I;
      if (isNameStart(L[Begin]) && Macros.isDefined(L.substr(Begin, I - Begin)))
        return false;
    }
    return true;
  }

  // Before is the text joined so far, After the next line. In free form "F(a, & ! note" followed
  // by "  & b)" leaves "F(a, " and " b)". The mark goes only as a punctuation token, so an "&"
  // inside a literal stays. A comment line in between is dropped when the line after it is joined.
  void dropContinuation(std::vector<Token> &Before, std::vector<Token> &After) const {
    auto IsBlank = [](const Token &T) { return T.Kind == TokenKind::Space; };
    while (!Before.empty() && (IsBlank(Before.back()) || Before.back().Kind == TokenKind::Comment))
      Before.pop_back();
    if (!Options.FixedForm && !Before.empty() && Before.back().Text == "&" &&
        Before.back().Kind == TokenKind::Punct)
      Before.pop_back();
    size_t Lead = 0;
    // Length 6 singles out the token that lineTokens makes from a continuation line's first
    // columns; the two-byte sentinel of a "c$" line stays.
    if (Options.FixedForm && !After.empty() && After[0].Kind == TokenKind::Punct &&
        After[0].Text.size() == 6)
      Lead = 1; // the label and continuation columns
    while (Lead < After.size() && IsBlank(After[Lead]))
      ++Lead;
    if (!Options.FixedForm && Lead < After.size() && After[Lead].Kind == TokenKind::Punct &&
        After[Lead].Text == "&")
      ++Lead;
    After.erase(After.begin(), After.begin() + static_cast<std::ptrdiff_t>(Lead));
  }

  // Writes the code line at I, with the following lines that its macro arguments need, and returns
  // the index after the last line used. When a plain copy will not do, it expands the line and
  // takes in one more line each time the expansion comes back incomplete.
  size_t codeLines(unsigned File, const std::vector<LineSpan> &Lines, size_t I,
                   fpp::FortranLineState &State, unsigned Depth) {
    const std::string &Text = Texts[File];
    std::string_view First =
        std::string_view(Text).substr(Lines[I].Begin, Lines[I].End - Lines[I].Begin);
    fortranInclude(File, First, Lines[I].Begin, Depth);
    defineSpecials(File, Lines[I].Begin);
    if (readsAsWritten(First, State)) {
      emit(First, File, Lines[I].Begin, false);
      emitLineEnd(File, Lines[I].End);
      return I + 1;
    }
    fpp::FortranLineState Start = State;
    size_t Last = I;
    fpp::Expansion E;
    while (true) {
      // Each round starts over from the first line: tokenizing has moved State on, and the tokens
      // of the last round were given away to the expansion.
      State = Start;
      std::vector<Token> Tokens;
      for (size_t J = I; J <= Last; ++J) {
        std::vector<Token> T = lineTokens(
            std::string_view(Text).substr(Lines[J].Begin, Lines[J].End - Lines[J].Begin),
            Lines[J].Begin, State);
        if (J > I) {
          // Arguments that run on over continuation lines become one line:
          // the comments and continuation marks between them go.
          dropContinuation(Tokens, T);
          Token NL;
          NL.Kind = TokenKind::Newline;
          NL.Text = "\n";
          NL.Origin = Lines[J - 1].End;
          Tokens.push_back(std::move(NL));
        }
        Tokens.insert(Tokens.end(), std::make_move_iterator(T.begin()),
                      std::make_move_iterator(T.end()));
      }
      E = fpp::expandMacros(std::move(Tokens), Macros, fpp::TextMode::Fortran);
      // Arguments continue on the next line unless it is a directive.
      if (!E.Incomplete || Last + 1 >= Lines.size() || Last - I + 1 >= MaxArgumentLines ||
          isDirective(std::string_view(Text).substr(Lines[Last + 1].Begin,
                                                    Lines[Last + 1].End - Lines[Last + 1].Begin)))
        break;
      ++Last;
    }
    // Reported at the start of the first line; the tokens that the expansion gave are still
    // written.
    if (E.Error)
      error(*E.Error, File, Lines[I].Begin);
    emitTokens(E.Tokens, File);
    // The line feeds of joined lines come out together after the text. Three joined lines become
    // one full line and two empty ones, so the lines that follow keep their numbers.
    for (size_t J = I; J <= Last; ++J)
      emitLineEnd(File, Lines[J].End);
    return Last + 1;
  }

  // ---- Fortran include lines ----

  void fortranInclude(unsigned File, std::string_view L, uint64_t Offset, unsigned Depth) {
    // The include line itself stays in the output. This only finds the file, records it and
    // searches it for further include lines.
    std::optional<FortranIncludeLine> Inc = parseFortranIncludeLine(L, Options.FixedForm);
    if (!Inc)
      return;
    std::optional<std::string> Found = findInclude(Inc->Name, false, File);
    if (!Found) {
      report(SeverityError, MessageFileNotFound, "cannot find include file '" + Inc->Name + "'",
             File, Offset + Inc->Column);
      return;
    }
    addInclude(*Found);
    // The set ends the recursion when files include each other, and it keeps FortranIncludes free
    // of duplicates. Includes has its entry by now in either case.
    if (Depth + 1 >= MaxIncludeDepth || !FortranScanned.insert(*Found).second)
      return;
    Out.FortranIncludes.push_back(*Found);
    // The compiler reads included Fortran text without preprocessing it;
    // only its own include lines matter here.
    std::optional<std::string> Content = readFileText(*Found);
    if (!Content)
      return;
    // Registered as a file of its own so that messages about its include lines point into it and
    // names in it are looked up from its folder. None of its text is emitted.
    unsigned Inner = addFile(*Found, std::move(*Content));
    std::string_view T = Texts[Inner];
    for (const LineSpan &Ln : splitLines(T))
      fortranInclude(Inner, T.substr(Ln.Begin, Ln.End - Ln.Begin), Ln.Begin, Depth + 1);
  }

  // ---- directives ----

  std::optional<std::string> findInclude(const std::string &Name, bool Angled, unsigned File) {
    // With an error code passed in, a path that cannot be examined counts as not found instead of
    // throwing.
    std::error_code EC;
    auto Exists = [&](const std::filesystem::path &P) {
      return std::filesystem::is_regular_file(P, EC);
    };
    if (Name.empty())
      return std::nullopt;
    if (Name[0] == '/')
      return Exists(Name) ? std::optional<std::string>(normalizePath(Name, "/")) : std::nullopt;
    // The first hit wins, so the order decides between files of the same name: for quoted names
    // the including file's own folder, then the quote folders, then the search folders; for angled
    // names the search folders alone.
    std::vector<std::string> Dirs;
    if (!Angled) {
      Dirs.push_back(std::filesystem::path(*Out.Files[File]).parent_path().string());
      Dirs.insert(Dirs.end(), Options.QuoteDirs.begin(), Options.QuoteDirs.end());
    }
    Dirs.insert(Dirs.end(), Options.SearchDirs.begin(), Options.SearchDirs.end());
    for (const std::string &D : Dirs) {
      std::filesystem::path P = std::filesystem::path(D) / Name;
      if (Exists(P))
        return normalizePath(P.string(), D);
    }
    return std::nullopt;
  }

  void includeFile(const std::string &Path, unsigned From, uint64_t Offset, unsigned Depth) {
    if (Depth >= MaxIncludeDepth) {
      error("#include nested deeper than " + std::to_string(MaxIncludeDepth) + " files", From, Offset);
      return;
    }
    // Recorded before the read, so a file that cannot be read is listed too.
    addInclude(Path);
    // Files are matched by the text of their path.
    if (OnceFiles.count(Path))
      return;
    std::optional<std::string> Content = readFileText(Path);
    if (!Content) {
      report(SeverityError, MessageFileNotFound, "cannot read include file '" + Path + "'", From,
             Offset);
      return;
    }
    unsigned Inner = addFile(Path, std::move(*Content));
    processFile(Inner, Depth + 1);
    // Positions after the included text belong to the includer again.
    if (!Out.Text.empty() && Out.Text.back() != '\n')
      emit("\n", Inner, Texts[Inner].size(), false);
  }

  // Reads the directive that starts at line I (with its "\" continuation
  // lines), acts on it, and gives the index of the next line.
  size_t directive(unsigned File, const std::vector<LineSpan> &Lines, size_t I, unsigned Depth) {
    const std::string &Text = Texts[File];
    size_t Last = I;
    // Gathers the whole directive. A trailing backslash joins two lines with nothing between them,
    // and a carriage return behind it goes as well; an open comment joins them with a blank. The
    // last line of the file has nothing to join and is taken as it is.
    std::string Joined;
    while (true) {
      std::string_view L = std::string_view(Text).substr(Lines[Last].Begin,
                                                         Lines[Last].End - Lines[Last].Begin);
      std::string_view Body = L;
      while (!Body.empty() && Body.back() == '\r')
        Body.remove_suffix(1);
      if (!Body.empty() && Body.back() == '\\' && Last + 1 < Lines.size()) {
        Joined.append(Body.substr(0, Body.size() - 1));
        ++Last;
        continue;
      }
      Joined.append(L);
      // A C comment that the line leaves open goes on to the next lines.
      if (Last + 1 < Lines.size() && opensComment(Joined)) {
        Joined.push_back(' ');
        ++Last;
        continue;
      }
      break;
    }
    uint64_t Offset = Lines[I].Begin;
    // Rest, Name and Arg below are views into this string, so it has to live to the end of the
    // function.
    std::string Clean = withoutComments(Joined);
    std::string_view Rest = trim(Clean);
    // isDirective has found "#" to be the first byte that is not blank, so it is in front after
    // the trim.
    Rest.remove_prefix(1); // "#"
    Rest = trim(Rest);
    std::string_view Name = takeIdentifier(Rest);
    std::string_view Arg = trim(Rest);
    size_t Next = Last + 1;
    bool Emitted = false;
    // A number right after "#" is a line marker as preprocessors write it, such as # 12 "a.f90".
    if (Name.empty() && !Arg.empty() && Arg[0] >= '0' && Arg[0] <= '9') {
      if (active())
        lineDirective(Arg, File, Offset);
    } else if (Name == "if" || Name == "ifdef" || Name == "ifndef") {
      Conditional C;
      C.Directive = std::string(Name);
      C.Offset = Offset;
      // Groups in skipped text are pushed as well, so that each #endif closes its own #if. Their
      // conditions are not evaluated, and Taken starts true so that none of their branches turns
      // active.
      C.ParentActive = active();
      C.Active = C.ParentActive && condition(Name, Name, Arg, File, Offset);
      C.Taken = C.Active || !C.ParentActive;
      Conds.push_back(std::move(C));
    } else if (Name == "elif" || Name == "elifdef" || Name == "elifndef" || Name == "else") {
      if (Conds.empty()) {
        error("#" + std::string(Name) + " without #if", File, Offset);
      } else if (Conds.back().SawElse) {
        error("#" + std::string(Name) + " after #else", File, Offset);
      } else {
        Conditional &C = Conds.back();
        if (Name == "else") {
          C.SawElse = true;
          C.Active = !C.Taken;
        } else {
          // Dropping "el" gives the kind of condition: "elif" becomes "if" and "elifndef" becomes
          // "ifndef". After a taken branch the condition is not evaluated, so errors in it are not
          // reported.
          C.Active = !C.Taken && condition(Name.substr(2), Name, Arg, File, Offset);
        }
        C.Taken = C.Taken || C.Active;
      }
    } else if (Name == "endif") {
      if (Conds.empty())
        error("#endif without #if", File, Offset);
      else
        Conds.pop_back();
    } else if (!active()) {
      // Other directives in skipped text are not read.
    } else if (Name.empty() && Arg.empty()) {
      // The null directive.
    } else if (Name == "define") {
      defineDirective(Arg, File, Offset);
    } else if (Name == "undef") {
      std::string_view N = takeIdentifier(Arg);
      if (N.empty())
        error("macro names must be identifiers", File, Offset);
      else
        Macros.undefine(N);
    } else if (Name == "include" || Name == "include_next") {
      // The directive's own line feeds go out first, so that the included text starts on a new
      // output line. Emitted keeps them from being written again at the end.
      for (size_t J = I; J <= Last; ++J)
        emitLineEnd(File, Lines[J].End);
      Emitted = true;
      includeDirective(Arg, File, Offset, Depth);
    } else if (Name == "error" || Name == "warning") {
      bool Err = Name == "error";
      report(Err ? SeverityError : SeverityWarning, Err ? MessageParseError : MessageParseWarning,
             "#" + std::string(Name) + (Arg.empty() ? "" : " ") + std::string(Arg), File, Offset);
    } else if (Name == "line") {
      lineDirective(Arg, File, Offset);
    } else if (Name == "pragma") {
      if (trim(Arg) == "once")
        OnceFiles.insert(*Out.Files[File]);
    } else if (Name == "ident" || Name == "sccs" || Name == "assert" || Name == "unassert") {
      // Accepted; they do not change the text.
    } else {
      error("invalid preprocessing directive #" + std::string(Name), File, Offset);
    }
    if (!Emitted)
      for (size_t J = I; J <= Last; ++J)
        emitLineEnd(File, Lines[J].End);
    return Next;
  }

  // The value of an "if", "ifdef" or "ifndef" condition (Directive is the
  // directive's own name, for messages).
  bool condition(std::string_view Kind, std::string_view Directive, std::string_view Arg,
                 unsigned File, uint64_t Offset) {
    if (Kind == "ifdef" || Kind == "ifndef") {
      std::string_view N = takeIdentifier(Arg);
      // A missing name gives false for both kinds, so the branch of a bare #ifndef is skipped too.
      if (N.empty()) {
        error("#" + std::string(Directive) + " with no macro name", File, Offset);
        return false;
      }
      return Macros.isDefined(N) == (Kind == "ifdef");
    }
    defineSpecials(File, Offset);
    // The tokens are never emitted and messages use the directive's offset, so their origins can
    // simply count from 0.
    std::vector<Token> Tokens = fpp::tokenize(Arg, fpp::TextMode::Directive, 0);
    // Must come before expansion, because the operand of "defined" has to stay a name: with X
    // defined as 1, defined(X) would otherwise become defined(1).
    auto Replaced = fpp::replaceDefined(Tokens, Macros);
    if (auto *Msg = std::get_if<std::string>(&Replaced)) {
      error(*Msg, File, Offset);
      return false;
    }
    fpp::Expansion E = fpp::expandMacros(std::move(std::get<std::vector<Token>>(Replaced)), Macros,
                                         fpp::TextMode::Directive);
    if (E.Error) {
      error(*E.Error, File, Offset);
      return false;
    }
    // "defined" produced by a macro expansion.
    auto Again = fpp::replaceDefined(E.Tokens, Macros);
    if (auto *Msg = std::get_if<std::string>(&Again)) {
      error(*Msg, File, Offset);
      return false;
    }
    auto Value = fpp::evaluateCondition(std::get<std::vector<Token>>(Again));
    // As with the errors above, the result is false: this branch is skipped, and a later #elif or
    // #else of the group can still be taken.
    if (auto *Msg = std::get_if<std::string>(&Value)) {
      error(*Msg, File, Offset);
      return false;
    }
    return std::get<int64_t>(Value) != 0;
  }

  void defineDirective(std::string_view Arg, unsigned File, uint64_t Offset) {
    fpp::Macro M;
    M.Name = std::string(takeIdentifier(Arg));
    if (M.Name.empty()) {
      error("macro names must be identifiers", File, Offset);
      return;
    }
    if (M.Name == "defined") {
      error("\"defined\" cannot be used as a macro name", File, Offset);
      return;
    }
    // The parenthesis must touch the name. "#define F(a) a" takes a parameter, while "#define F
    // (a)" is an object-like macro with the body "(a)".
    if (!Arg.empty() && Arg[0] == '(') {
      M.FunctionLike = true;
      size_t Close = Arg.find(')');
      if (Close == std::string_view::npos) {
        error("missing ')' in the parameter list of macro '" + M.Name + "'", File, Offset);
        return;
      }
      // For "(a, b) a+b" Close is 5, so Params is "a, b" and Arg moves on to the body. An empty
      // list never enters the loop and gives a function-like macro without parameters.
      std::string_view Params = trim(Arg.substr(1, Close - 1));
      Arg.remove_prefix(Close + 1);
      while (!Params.empty()) {
        size_t Comma = Params.find(',');
        std::string_view P = trim(Params.substr(0, Comma));
        bool Last = Comma == std::string_view::npos;
        if (P == "..." && Last) {
          M.Variadic = true;
        } else {
          // Id is a copy for takeIdentifier to consume; anything left in it means that P is not a
          // single identifier. A "..." before the last place ends up here and is refused that way.
          std::string_view Id = P;
          takeIdentifier(Id);
          if (P.empty() || !Id.empty() ||
              std::find(M.Parameters.begin(), M.Parameters.end(), P) != M.Parameters.end()) {
            error("invalid parameter list of macro '" + M.Name + "'", File, Offset);
            return;
          }
          M.Parameters.emplace_back(P);
        }
        if (Last)
          break;
        Params.remove_prefix(Comma + 1);
        // A trailing comma, as in "(a,)", leaves Params empty. Without this check the loop would
        // end as if the list were complete.
        if (trim(Params).empty()) {
          error("invalid parameter list of macro '" + M.Name + "'", File, Offset);
          return;
        }
      }
    }
    M.Body = std::string(trim(Arg));
    Macros.define(std::move(M));
  }

  void includeDirective(std::string_view Arg, unsigned File, uint64_t Offset, unsigned Depth) {
    std::string Spelled(Arg);
    if (Spelled.empty() || (Spelled[0] != '"' && Spelled[0] != '<')) {
      // A computed include: the macros give the name.
      defineSpecials(File, Offset);
      fpp::Expansion E = fpp::expandMacros(fpp::tokenize(Arg, fpp::TextMode::Directive, 0),
                                           Macros, fpp::TextMode::Directive);
      Spelled = std::string(trim(fpp::spell(E.Tokens)));
    }
    char Close = !Spelled.empty() && Spelled[0] == '<' ? '>' : '"';
    // In "a.inc", quotes included, the closing quote is at 6, so the name is the five bytes from
    // 1. End == 1 means an empty name. Text after the closing mark is not looked at.
    size_t End = Spelled.size() > 1 ? Spelled.find(Close, 1) : std::string::npos;
    if (Spelled.empty() || (Spelled[0] != '"' && Spelled[0] != '<') || End == std::string::npos ||
        End == 1) {
      error("#include expects \"FILENAME\" or <FILENAME>", File, Offset);
      return;
    }
    std::string Name = Spelled.substr(1, End - 1);
    std::optional<std::string> Found = findInclude(Name, Close == '>', File);
    if (!Found) {
      report(SeverityError, MessageFileNotFound, "cannot find include file '" + Name + "'", File,
             Offset);
      return;
    }
    includeFile(*Found, File, Offset, Depth + 1);
  }

  void lineDirective(std::string_view Arg, unsigned File, uint64_t Offset) {
    // Positions stay those of the file itself, which is what fixes and
    // reports must point into; the directive is only checked.
    size_t Digits = 0;
    while (Digits < Arg.size() && Arg[Digits] >= '0' && Arg[Digits] <= '9')
      ++Digits;
    std::string_view Rest = trim(Arg.substr(Digits));
    // Only an opening and a closing quote are asked for, so flags behind the name pass, as in # 1
    // "a.f90" 2.
    if (Digits == 0 || (!Rest.empty() && (Rest[0] != '"' || Rest.find('"', 1) == std::string_view::npos)))
      error("#line expects a line number and an optional \"FILENAME\"", File, Offset);
  }

  const PreprocessorOptions &Options;
  PreprocessedSource &Out;
  fpp::MacroTable Macros;
  // processFile and fortranInclude hold references and views into these texts while nested
  // includes add more. Appending to a deque leaves its elements in place, where a growing vector
  // would move them.
  std::deque<std::string> Texts; // by file index
  std::vector<Conditional> Conds;
  std::set<std::string> IncludeSet;
  std::set<std::string> OnceFiles;
  std::set<std::string> FortranScanned;
  // Starts at a value that no file index reaches, so the first defineSpecials call sets the file.
  unsigned PlaceFile = ~0u; // the file __FILE__ names now
};

} // namespace

PreprocessedSource preprocessText(const std::string &Text, const std::string &Path,
                                  const PreprocessorOptions &Options) {
  PreprocessedSource Out;
  // The temporary is gone after this statement; what has to last, such as file names and line
  // starts, is in Out.
  Preprocessor(Options, Out).run(Text, Path);
  return Out;
}

PreprocessedSource preprocessFile(const std::string &Path, const PreprocessorOptions &Options) {
  std::optional<std::string> Text = readFileText(Path);
  if (!Text) {
    PreprocessedSource Out;
    // The unread file still gets its entry in Files and LineStarts, so index 0 names it. Runs
    // stays empty, so originOf gives an invalid position for any offset.
    Out.Files.push_back(Path);
    Out.LineStarts.push_back({0});
    std::string Why = unreadableSourceMessage(Path);
    Out.Messages.push_back(makeMessage(SeverityFatal, MessageFileNotFound,
                                       Why.empty() ? "cannot read '" + Path + "'" : Why,
                                       makePosition(Path, 0, 0, 0)));
    return Out;
  }
  return preprocessText(*Text, Path, Options);
}

PreprocessedSource preprocessInput(const ZQOpaqueInvocation &Inv, unsigned Input) {
  PreprocessorOptions Options = preprocessorOptionsOf(Inv, Input);
  // Macros and folders are set up in either case. This flag decides whether directives and macros
  // are acted on or only the Fortran include lines are resolved, for which the folders are still
  // needed.
  Options.Preprocess = needsPreprocessing(Inv, Input);
  return preprocessFile(Inv.inputPath(Input), Options);
}

} // namespace zq
