// Macros of the Fortran preprocessor and their expansion in a piece of
// text. Fortran text is read with Fortran's lexical rules: macros are not
// expanded in comments ("!" to the end of the line) or character literals,
// except in the "!$" lines of OpenMP and conditional compilation, which are
// code. Directive text (#if conditions) is read with C's.
#ifndef ZQ_FRONTEND_FORTRAN_MACROEXPANDER_H
#define ZQ_FRONTEND_FORTRAN_MACROEXPANDER_H

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::fpp {

struct Token;

struct Macro {
  std::string Name;
  bool FunctionLike = false;
  bool Variadic = false; // "...", the arguments beyond the parameters are __VA_ARGS__
  std::vector<std::string> Parameters;
  std::string Body;
  // The body's tokens in Fortran text and in directive text, made when an
  // expansion first needs them: a command predefines many macros that most
  // sources never use.
  mutable std::shared_ptr<const std::vector<Token>> FortranBody, DirectiveBody;
};

class MacroTable {
public:
  void define(Macro M);
  void undefine(std::string_view Name);
  const Macro *find(std::string_view Name) const;
  bool isDefined(std::string_view Name) const {
    return find(Name) != nullptr || Name == "__LINE__" || Name == "__FILE__";
  }

  /// The place that __LINE__ and __FILE__ stand for (a definition of the
  /// same name takes precedence).
  void setLine(unsigned Line) { CurrentLine = Line; }
  void setFile(std::string File) { CurrentFile = std::move(File); }
  unsigned currentLine() const { return CurrentLine; }
  const std::string &currentFile() const { return CurrentFile; }

private:
  std::map<std::string, Macro, std::less<>> Macros;
  // The first characters of the names defined so far (an undefined name's
  // stays).
  std::bitset<256> FirstCharacters;
  unsigned CurrentLine = 1;
  std::string CurrentFile;
};

enum class TokenKind { Identifier, Number, String, Comment, Space, Newline, Punct };

/// The names of the macros whose expansion produced a token, newest first.
struct HiddenNames {
  std::string Name;
  std::shared_ptr<const HiddenNames> Rest;
};

/// A piece of text with the place it stands for: Origin is the offset (in
/// the text handed to the expander) of the byte itself, or of the name of
/// the macro whose expansion produced it.
struct Token {
  TokenKind Kind = TokenKind::Punct;
  std::string Text;
  size_t Origin = 0;
  bool Expanded = false;
  // Macros whose expansion produced this token; they are not expanded again.
  std::shared_ptr<const HiddenNames> Hidden;
};

enum class TextMode { Fortran, Directive };

/// The lexical state that a Fortran line hands to the next: a character
/// literal continued with "&".
struct FortranLineState {
  char OpenQuote = 0;
};

/// Splits Text into tokens (Origin = offset in Text + Base). In Fortran
/// mode, State carries a continued character literal across lines.
std::vector<Token> tokenize(std::string_view Text, TextMode Mode, size_t Base,
                            FortranLineState *State = nullptr);

struct Expansion {
  std::vector<Token> Tokens;
  /// The arguments of a function-like macro run past the end of the text.
  bool Incomplete = false;
  /// Set when the expansion was cut short (runaway recursion or size).
  std::optional<std::string> Error;
};

/// Expands every macro in Tokens.
Expansion expandMacros(std::vector<Token> Tokens, const MacroTable &Macros, TextMode Mode);

/// The concatenated text of tokens.
std::string spell(const std::vector<Token> &Tokens);

} // namespace zq::fpp

#endif
