// Macro expansion over tokens: every token remembers the macros that
// produced it (they are not expanded again, which ends self-reference), and
// the place it stands for.
#include "frontend/fortran/MacroExpander.h"
#include "model/NameChars.h"

#include <algorithm>

namespace zq::fpp {

// Cuts text into tokens, replaces the macros among them and joins tokens back into text. A caller
// defines macros in a MacroTable, passes the tokens made by tokenize to expandMacros and spells
// the outcome. Inside, Expander::run takes tokens off a stack, gathers the arguments of
// function-like macros and pushes what substitute builds back on the stack, to be scanned again.
// Tokens carry their hidden names and their origin through all these steps. Expansion only reads
// the table, apart from the body tokens it caches in a macro on first use.
void MacroTable::define(Macro M) {
  // Cached tokens may belong to another body if M was copied from an earlier macro, so they are
  // dropped and made again on demand.
  M.FortranBody.reset();
  M.DirectiveBody.reset();
  // A copy, because M itself is moved into the map in the same call that takes the key.
  std::string Name = M.Name;
  if (!Name.empty())
    FirstCharacters.set(static_cast<unsigned char>(Name[0]));
  Macros.insert_or_assign(std::move(Name), std::move(M));
}

// The name's bit in FirstCharacters stays set, since another macro may start with the same
// character. A stale bit only costs find a lookup in the map.
void MacroTable::undefine(std::string_view Name) {
  auto It = Macros.find(Name);
  if (It != Macros.end())
    Macros.erase(It);
}

const Macro *MacroTable::find(std::string_view Name) const {
  // Most names of a source start with a character that no macro's name
  // starts with.
  if (Name.empty() || !FirstCharacters.test(static_cast<unsigned char>(Name[0])))
    return nullptr;
  auto It = Macros.find(Name);
  return It == Macros.end() ? nullptr : &It->second;
}

namespace {

// The tokens of a macro's body in Mode, made on first use.
const std::vector<Token> &bodyTokens(const Macro &M, TextMode Mode) {
  // One cache per mode, as the same body splits differently as Fortran and as directive text. The
  // tokens' origins count from the body's start; substitute replaces them with the place of the
  // call.
  std::shared_ptr<const std::vector<Token>> &Body =
      Mode == TextMode::Fortran ? M.FortranBody : M.DirectiveBody;
  if (!Body)
    Body = std::make_shared<const std::vector<Token>>(tokenize(M.Body, Mode, 0));
  return *Body;
}

bool isDigit(char C) { return C >= '0' && C <= '9'; }
bool isMacroBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\f' || C == '\v'; }

// Where a Fortran character literal opened by Quote at Text[Begin] ends
// (one past the closing quote), or npos when the line ends first. A doubled
// quote stands for one quote character.
size_t fortranStringEnd(std::string_view Text, size_t Begin, char Quote) {
  for (size_t I = Begin; I < Text.size(); ++I) {
    if (Text[I] != Quote)
      continue;
    if (I + 1 < Text.size() && Text[I + 1] == Quote) {
      ++I;
      continue;
    }
    return I + 1;
  }
  return std::string_view::npos;
}

// The end of a C string or character literal (backslash escapes).
size_t cStringEnd(std::string_view Text, size_t Begin, char Quote) {
  for (size_t I = Begin; I < Text.size(); ++I) {
    if (Text[I] == '\\')
      ++I;
    else if (Text[I] == Quote)
      return I + 1;
  }
  return Text.size();
}

// Takes a sign only right after an exponent letter: "1.5e-3" is one number, while "1-2" stops
// before the minus. The I > 0 test guards the look back at the previous character.
size_t numberEnd(std::string_view Text, size_t I) {
  while (I < Text.size()) {
    char C = Text[I];
    if ((C == '+' || C == '-') && I > 0 &&
        (Text[I - 1] == 'e' || Text[I - 1] == 'E' || Text[I - 1] == 'd' || Text[I - 1] == 'D'))
      ++I;
    else if (isNameChar(C) || C == '.')
      ++I;
    else
      break;
  }
  return I;
}

// Trailing blanks and a carriage return are ignored, but not a line break, so Text is expected to
// be a single line without its end.
bool lastNonBlankIsAmpersand(std::string_view Text) {
  size_t I = Text.find_last_not_of(" \t\r");
  return I != std::string_view::npos && Text[I] == '&';
}

bool isBlankBefore(std::string_view Text, size_t End) {
  return std::all_of(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(End), isMacroBlank);
}

// Classifies a token made by pasting. "x" and "1" pasted give "x1", an identifier, which can then
// name a macro when the replacement is scanned again.
TokenKind kindOfText(std::string_view Text) {
  if (!Text.empty() && isNameStart(Text[0]) && std::all_of(Text.begin(), Text.end(), isNameChar))
    return TokenKind::Identifier;
  if (!Text.empty() && isDigit(Text[0]))
    return TokenKind::Number;
  return TokenKind::Punct;
}

// Walks the linked list of hidden names; a null list hides nothing. Lists share their tails, so
// adding a name leaves other tokens' lists untouched.
bool contains(const HiddenNames *H, std::string_view Name) {
  for (; H; H = H->Rest.get())
    if (H->Name == Name)
      return true;
  return false;
}

bool hides(const Token &T, std::string_view Name) { return contains(T.Hidden.get(), Name); }

bool isSpace(const Token &T) {
  return T.Kind == TokenKind::Space || T.Kind == TokenKind::Newline;
}

// Hidden names end self-reference, but macros that double their text at each level could still
// grow without practical bound. These limits turn such growth into an error.
constexpr size_t MaxExpansions = 1 << 16;
constexpr size_t MaxTokens = 1 << 20;
constexpr unsigned MaxArgumentDepth = 200;

// Holds the state of one expandMacros call. Arguments are expanded by nested calls of run on the
// same object, so the expansion count, the error and its effect are common to all levels.
class Expander {
public:
  Expander(const MacroTable &Macros, TextMode Mode) : Macros(Macros), Mode(Mode) {}

  std::vector<Token> run(std::vector<Token> In, bool TopLevel, unsigned Depth) {
    // Reversed, so that the next token is at the back, where taking it and pushing a replacement
    // are cheap.
    std::vector<Token> Pending(In.rbegin(), In.rend());
    std::vector<Token> Out;
    while (!Pending.empty()) {
      Token T = std::move(Pending.back());
      Pending.pop_back();
      // Once Error is set no macro is looked up any more, and the remaining tokens pass through
      // unexpanded.
      const Macro *M = T.Kind == TokenKind::Identifier && !Error ? Macros.find(T.Text) : nullptr;
      // Reached only when find gave no macro, so a definition of the same name in the table takes
      // precedence over the built-in meaning.
      if (!M && T.Kind == TokenKind::Identifier && (T.Text == "__LINE__" || T.Text == "__FILE__")) {
        bool Line = T.Text == "__LINE__";
        T.Kind = Line ? TokenKind::Number : TokenKind::String;
        T.Text = Line ? std::to_string(Macros.currentLine()) : "\"" + Macros.currentFile() + "\"";
        T.Expanded = true;
        Out.push_back(std::move(T));
        continue;
      }
      // A hidden name goes out for good. With x defined as "x+1", the x in the replacement hides
      // x, so the result is "x+1" and not an endless sum.
      if (!M || hides(T, M->Name)) {
        Out.push_back(std::move(T));
        continue;
      }
      if (++Expansions > MaxExpansions || Out.size() + Pending.size() > MaxTokens ||
          Depth > MaxArgumentDepth) {
        Error = "macro expansion of '" + M->Name + "' exceeds the preprocessor's limits";
        Out.push_back(std::move(T));
        continue;
      }
      std::vector<std::vector<Token>> Args;
      if (M->FunctionLike) {
        std::vector<Token> Taken;
        switch (takeArguments(Pending, Taken, Args)) {
        case ArgumentsFound:
          break;
        case NoArguments:
          // A function-like name without "(" after it is no call. The blanks looked past go back
          // in reverse, which restores their order on the stack.
          Pending.insert(Pending.end(), Taken.rbegin(), Taken.rend());
          Out.push_back(std::move(T));
          continue;
        case Unterminated:
          // Nothing after an open argument list can be a complete call:
          // the rest stays as it is (the caller may bring more lines).
          if (TopLevel)
            Incomplete = true;
          // The name, the tokens taken and the rest of the stack come out in source order, so the
          // caller can add a line and start over from unchanged text. Incomplete is set at the top
          // level alone, as a nested argument already has its full extent.
          Out.push_back(std::move(T));
          Out.insert(Out.end(), std::make_move_iterator(Taken.begin()),
                     std::make_move_iterator(Taken.end()));
          Out.insert(Out.end(), std::make_move_iterator(Pending.rbegin()),
                     std::make_move_iterator(Pending.rend()));
          Pending.clear();
          continue;
        }
        // Empty parentheses read as one blank argument. A macro without parameters takes that as
        // none, while a macro with one parameter keeps it as an empty argument.
        if (!M->Variadic && M->Parameters.empty() && Args.size() == 1 &&
            std::all_of(Args[0].begin(), Args[0].end(), isSpace))
          Args.clear();
        // Counted before the arguments are joined or padded below. A variadic macro needs at least
        // its named parameters, others exactly as many as they have.
        bool CountOk = M->Variadic ? Args.size() >= M->Parameters.size()
                                   : Args.size() == M->Parameters.size();
        if (M->Variadic && Args.size() == M->Parameters.size())
          Args.emplace_back(); // no variable arguments
        joinVariableArguments(*M, Args, Taken);
        for (std::vector<Token> &A : Args)
          trimSpaces(A);
        // The call is left as written: its tokens go back on the stack and the name goes out. The
        // error set here keeps them from being expanded when they come up again.
        if (!CountOk) {
          if (!Error)
            Error = "macro '" + M->Name + "' takes " + std::to_string(M->Parameters.size()) +
                    " argument" + (M->Parameters.size() == 1 ? "" : "s") + ", but " +
                    std::to_string(Args.size()) + " given";
          Pending.insert(Pending.end(), Taken.rbegin(), Taken.rend());
          Out.push_back(std::move(T));
          continue;
        }
      }
      std::vector<Token> Replacement = substitute(*M, Args, T, Depth);
      // The replacement is scanned together with the text after it, so a function-like name at its
      // end can take its arguments from the tokens that follow the call.
      Pending.insert(Pending.end(), std::make_move_iterator(Replacement.rbegin()),
                     std::make_move_iterator(Replacement.rend()));
    }
    return Out;
  }

  // Set when the text ended inside an argument list at the top level, so more lines might complete
  // the call.
  bool Incomplete = false;
  std::optional<std::string> Error;

private:
  enum ArgumentResult { ArgumentsFound, NoArguments, Unterminated };

  // Takes "( a, b )" from the back of Pending; Taken keeps what was taken.
  ArgumentResult takeArguments(std::vector<Token> &Pending, std::vector<Token> &Taken,
                               std::vector<std::vector<Token>> &Args) {
    // Line breaks count as blanks here, so the "(" may stand on a later line than the name.
    while (!Pending.empty() && isSpace(Pending.back())) {
      Taken.push_back(std::move(Pending.back()));
      Pending.pop_back();
    }
    if (Pending.empty() || Pending.back().Kind != TokenKind::Punct || Pending.back().Text != "(")
      return NoArguments;
    Taken.push_back(std::move(Pending.back()));
    Pending.pop_back();
    Args.emplace_back();
    unsigned Nesting = 1;
    while (!Pending.empty()) {
      Token T = std::move(Pending.back());
      Pending.pop_back();
      // Taken gets a copy before the token is altered or moved, so that a failed call can be put
      // back exactly, line breaks included.
      Taken.push_back(T);
      // Only a comma at nesting 1 separates arguments, and only parentheses nest. "(a,(b,c))"
      // gives "a" and "(b,c)": the inner comma is met at nesting 2 and kept, as are the inner
      // parentheses.
      if (T.Kind == TokenKind::Punct && T.Text == "(")
        ++Nesting;
      else if (T.Kind == TokenKind::Punct && T.Text == ")" && --Nesting == 0)
        return ArgumentsFound;
      else if (T.Kind == TokenKind::Punct && T.Text == "," && Nesting == 1) {
        Args.emplace_back();
        continue;
      }
      // An argument spread over lines is spelled on one line when it is substituted.
      if (T.Kind == TokenKind::Newline) {
        T.Kind = TokenKind::Space;
        T.Text = " ";
      }
      Args.back().push_back(std::move(T));
    }
    return Unterminated;
  }

  static void trimSpaces(std::vector<Token> &Arg) {
    while (!Arg.empty() && isSpace(Arg.back()))
      Arg.pop_back();
    size_t Lead = 0;
    while (Lead < Arg.size() && isSpace(Arg[Lead]))
      ++Lead;
    Arg.erase(Arg.begin(), Arg.begin() + static_cast<std::ptrdiff_t>(Lead));
  }

  // The arguments beyond the named parameters are one, commas included.
  static void joinVariableArguments(const Macro &M, std::vector<std::vector<Token>> &Args,
                                    const std::vector<Token> &Taken) {
    // With at most one argument beyond the named ones there is nothing to join.
    if (!M.Variadic || Args.size() <= M.Parameters.size() + 1)
      return;
    Token Comma;
    Comma.Text = ",";
    Comma.Origin = Args.back().empty() ? Taken.back().Origin : Args.back().front().Origin;
    // For one named parameter and the arguments a, b and c, the list becomes a and "b,c". The
    // reference stays valid because Args is resized only after the loop.
    std::vector<Token> &Variable = Args[M.Parameters.size()];
    for (size_t I = M.Parameters.size() + 1; I < Args.size(); ++I) {
      Variable.push_back(Comma);
      Variable.insert(Variable.end(), Args[I].begin(), Args[I].end());
    }
    Args.resize(M.Parameters.size() + 1);
  }

  static std::string trimmedSpelling(const std::vector<Token> &Arg) {
    std::string S = spell(Arg);
    size_t B = S.find_first_not_of(" \t");
    size_t E = S.find_last_not_of(" \t");
    return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
  }

  // Gives __VA_ARGS__ the index just past the named parameters, where joinVariableArguments puts
  // the joined argument; -1 means no parameter.
  int parameterIndex(const Macro &M, std::string_view Name) const {
    for (size_t I = 0; I < M.Parameters.size(); ++I)
      if (M.Parameters[I] == Name)
        return static_cast<int>(I);
    if (M.Variadic && Name == "__VA_ARGS__")
      return static_cast<int>(M.Parameters.size());
    return -1;
  }

  // Old-style substitution inside character literals of the body, as the
  // traditional preprocessor does ("'x'" with parameter x).
  std::string substituteInString(const Macro &M, std::string_view Text,
                                 const std::vector<std::vector<Token>> &Args) const {
    std::string Out;
    for (size_t I = 0; I < Text.size();) {
      // A parameter counts only as a whole name: with parameter x, the literal 'x1 x' changes in
      // its second word alone. Other characters, the quotes among them, are copied singly.
      if (!isNameStart(Text[I]) || (I > 0 && isNameChar(Text[I - 1]))) {
        Out.push_back(Text[I++]);
        continue;
      }
      size_t E = I;
      while (E < Text.size() && isNameChar(Text[E]))
        ++E;
      int P = parameterIndex(M, Text.substr(I, E - I));
      Out += P >= 0 ? trimmedSpelling(Args[static_cast<size_t>(P)])
                    : std::string(Text.substr(I, E - I));
      I = E;
    }
    return Out;
  }

  // Builds the replacement of one call: parameters give way to their arguments, ## joins its
  // neighbours, and the resulting tokens get the call's origin and hidden names. Name is the
  // macro's name token at the call.
  std::vector<Token> substitute(const Macro &M, const std::vector<std::vector<Token>> &Args,
                                const Token &Name, unsigned Depth) {
    // A copy, since the loop changes and moves the tokens and the macro's cached body must stay
    // whole for the next call.
    std::vector<Token> Body = bodyTokens(M, Mode);
    // Filled on first use, so an argument is expanded at most once however often the body names
    // it.
    std::vector<std::optional<std::vector<Token>>> Expanded(Args.size());
    std::vector<Token> Out;
    bool Paste = false;
    // After ## the token is glued to the last one out and its kind worked out anew. Paste is then
    // cleared, so only the first token of a longer argument is glued.
    auto Append = [&](Token T) {
      if (Paste && !Out.empty()) {
        Out.back().Text += T.Text;
        Out.back().Kind = kindOfText(Out.back().Text);
        Paste = false;
        return;
      }
      Paste = false;
      Out.push_back(std::move(T));
    };
    auto NextIsPaste = [&](size_t I) {
      for (size_t J = I + 1; J < Body.size(); ++J)
        if (!isSpace(Body[J]))
          return Body[J].Kind == TokenKind::Punct && Body[J].Text == "##";
      return false;
    };
    for (size_t I = 0; I < Body.size(); ++I) {
      Token &B = Body[I];
      if (B.Kind == TokenKind::Punct && B.Text == "##") {
        while (!Out.empty() && isSpace(Out.back()))
          Out.pop_back();
        while (I + 1 < Body.size() && isSpace(Body[I + 1]))
          ++I;
        // With nothing on the left, for instance an empty argument, there is nothing to glue to
        // and the right side stands alone.
        Paste = !Out.empty();
        continue;
      }
      int P = B.Kind == TokenKind::Identifier ? parameterIndex(M, B.Text) : -1;
      if (P >= 0) {
        size_t Index = static_cast<size_t>(P);
        // Arguments next to ## are used as written; expanding them first would paste their values
        // instead of their names.
        bool Raw = Paste || NextIsPaste(I);
        if (!Raw && !Expanded[Index])
          Expanded[Index] = run(Args[Index], false, Depth + 1);
        const std::vector<Token> &Arg = Raw ? Args[Index] : *Expanded[Index];
        for (const Token &A : Arg)
          Append(A);
        continue;
      }
      if (B.Kind == TokenKind::String && !Args.empty())
        B.Text = substituteInString(M, B.Text, Args);
      Append(std::move(B));
    }
    // Adds this macro to the names already hidden at the call, which also stops cycles through
    // several macros, such as a giving b and b giving a.
    auto Hidden = std::make_shared<const HiddenNames>(HiddenNames{M.Name, Name.Hidden});
    for (Token &T : Out) {
      // Positions in the body mean nothing in the source, so the whole replacement stands at the
      // macro's name.
      T.Origin = Name.Origin;
      T.Expanded = true;
      if (T.Hidden && T.Hidden != Name.Hidden) {
        // A token of an argument keeps the names that hid it before.
        std::shared_ptr<const HiddenNames> Merged = Hidden;
        // Joins both lists, adding only names not there yet. Dropping the argument's own list
        // would let a macro it already hid expand again.
        for (const HiddenNames *H = T.Hidden.get(); H; H = H->Rest.get())
          if (!contains(Merged.get(), H->Name))
            Merged = std::make_shared<const HiddenNames>(HiddenNames{H->Name, Merged});
        T.Hidden = std::move(Merged);
      } else {
        T.Hidden = Hidden;
      }
    }
    return Out;
  }

  const MacroTable &Macros;
  TextMode Mode;
  // Never reset between nested runs, so MaxExpansions bounds the whole call and not each argument
  // separately.
  size_t Expansions = 0;
};

} // namespace

// Each byte of Text ends up in exactly one token, so spelling the tokens gives Text back. Origins
// are Base plus the offset in Text. State carries an open literal from one line to the next;
// without it a literal left open ends with its line.
std::vector<Token> tokenize(std::string_view Text, TextMode Mode, size_t Base,
                            FortranLineState *State) {
  std::vector<Token> Out;
  auto Emit = [&](TokenKind Kind, size_t Begin, size_t End) {
    Token T;
    T.Kind = Kind;
    T.Text = std::string(Text.substr(Begin, End - Begin));
    T.Origin = Base + Begin;
    Out.push_back(std::move(T));
  };
  bool Fortran = Mode == TextMode::Fortran;
  size_t I = 0;
  if (Fortran && State && State->OpenQuote) {
    // The rest of a character literal continued from the line before.
    char Quote = State->OpenQuote;
    size_t End = fortranStringEnd(Text, 0, Quote);
    if (End == std::string_view::npos) {
      // The literal stays open only if this line is continued too; otherwise the next line starts
      // as ordinary code.
      if (!lastNonBlankIsAmpersand(Text))
        State->OpenQuote = 0;
      Emit(TokenKind::String, 0, Text.size());
      return Out;
    }
    State->OpenQuote = 0;
    Emit(TokenKind::String, 0, End);
    I = End;
  }
  while (I < Text.size()) {
    char C = Text[I];
    size_t Begin = I;
    if (C == '\n') {
      Emit(TokenKind::Newline, I, I + 1);
      ++I;
    } else if (isMacroBlank(C)) {
      while (I < Text.size() && isMacroBlank(Text[I]))
        ++I;
      Emit(TokenKind::Space, Begin, I);
    } else if (isNameStart(C)) {
      while (I < Text.size() && isNameChar(Text[I]))
        ++I;
      Emit(TokenKind::Identifier, Begin, I);
    } else if (isDigit(C) || (C == '.' && I + 1 < Text.size() && isDigit(Text[I + 1]) && !Fortran)) {
      // Starts past the first character, so numberEnd can look back at it. In directive text a
      // number may begin with a point; in Fortran text that point is a token of its own.
      I = numberEnd(Text, I + 1);
      Emit(TokenKind::Number, Begin, I);
    } else if (C == '\'' || C == '"') {
      if (Fortran) {
        size_t End = fortranStringEnd(Text, I + 1, C);
        if (End == std::string_view::npos) {
          size_t LineEnd = Text.find('\n', I);
          End = LineEnd == std::string_view::npos ? Text.size() : LineEnd;
          // Only a literal that reaches the end of Text after a continuation mark can go on in the
          // next call; one cut off by a line break inside Text cannot.
          if (State && LineEnd == std::string_view::npos && lastNonBlankIsAmpersand(Text))
            State->OpenQuote = C;
        }
        I = End;
      } else {
        // Directive text follows C rules: a backslash protects the next character, and an unclosed
        // literal takes the rest of Text.
        I = cStringEnd(Text, I + 1, C);
      }
      Emit(TokenKind::String, Begin, I);
    } else if (Fortran && C == '!') {
      // "!$omp", "!$acc" and "!$ code" lines are code for the compiler.
      size_t LineStart = Text.rfind('\n', I);
      LineStart = LineStart == std::string_view::npos ? 0 : LineStart + 1;
      if (I + 1 < Text.size() && Text[I + 1] == '$' &&
          isBlankBefore(Text.substr(LineStart), I - LineStart)) {
        // Only "!$" becomes a token, so the words after it are split as usual and macros in them
        // are expanded. The mark must be the first thing on its line; elsewhere it opens a
        // comment, which is kept whole and never expanded.
        I += 2;
        Emit(TokenKind::Punct, Begin, I);
        continue;
      }
      size_t End = Text.find('\n', I);
      I = End == std::string_view::npos ? Text.size() : End;
      Emit(TokenKind::Comment, Begin, I);
    } else if (C == '#' && I + 1 < Text.size() && Text[I + 1] == '#') {
      // Kept as one token, because substitute recognizes pasting by the text "##".
      I += 2;
      Emit(TokenKind::Punct, Begin, I);
    } else {
      ++I;
      Emit(TokenKind::Punct, Begin, I);
    }
  }
  return Out;
}

// Uses a fresh Expander, so limits and errors do not carry over from one call to the next. Tokens
// are returned even when Error is set, with the part after the failure left mostly as written.
Expansion expandMacros(std::vector<Token> Tokens, const MacroTable &Macros, TextMode Mode) {
  Expander E(Macros, Mode);
  Expansion Out;
  Out.Tokens = E.run(std::move(Tokens), true, 0);
  Out.Incomplete = E.Incomplete;
  Out.Error = std::move(E.Error);
  return Out;
}

std::string spell(const std::vector<Token> &Tokens) {
  std::string Out;
  for (const Token &T : Tokens)
    Out += T.Text;
  return Out;
}

} // namespace zq::fpp
