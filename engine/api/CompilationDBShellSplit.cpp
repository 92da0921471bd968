/*
 * Cuts a command text into words in one left-to-right pass. Quoted, escaped and plain pieces are
 * appended to the same pending word, so a"b c"d gives the single word ab cd; a word ends only at
 * an unquoted blank or at the end of the text.
 */
#include "api/CompilationDBShellSplit.h"

namespace zq {
namespace {

bool isShellBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

bool isEscapableInDoubleQuotes(char C) {
  return C == '"' || C == '\\' || C == '$' || C == '`' || C == '\n';
}

} // namespace

std::vector<std::string> splitShellCommand(std::string_view Command) {
  std::vector<std::string> Words;
  std::string Word;
  bool InWord = false;
  std::size_t I = 0;
  while (I < Command.size()) {
    char C = Command[I];
    if (isShellBlank(C)) {
      if (InWord)
        Words.push_back(std::move(Word));
      Word.clear();
      InWord = false;
      ++I;
      continue;
    }
    // Set before the quotes are examined, so that '' yields an empty word.
    InWord = true;
    if (C == '\'') {
      std::size_t Close = Command.find('\'', I + 1);
      // An unclosed quote runs to the end of the text.
      if (Close == std::string_view::npos)
        Close = Command.size();
      Word.append(Command.substr(I + 1, Close - I - 1));
      I = Close + 1;
    } else if (C == '"') {
      ++I;
      while (I < Command.size() && Command[I] != '"') {
        // Before other characters the backslash itself is kept.
        if (Command[I] == '\\' && I + 1 < Command.size() &&
            isEscapableInDoubleQuotes(Command[I + 1])) {
          if (Command[I + 1] != '\n')
            Word += Command[I + 1];
          I += 2;
          continue;
        }
        Word += Command[I++];
      }
      ++I; // the closing quote
    } else if (C == '\\') {
      if (I + 1 < Command.size() && Command[I + 1] != '\n')
        Word += Command[I + 1];
      I += 2;
    } else {
      Word += C;
      ++I;
    }
  }
  if (InWord)
    Words.push_back(std::move(Word));
  return Words;
}

} // namespace zq
