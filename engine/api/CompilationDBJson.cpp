/*
 * Turns JSON text into a tree of JsonValue nodes by recursive descent. parseJson creates a parser
 * for one document, which dispatches on the first character of each value and fills nodes in place
 * while a single cursor, Pos, moves forward through the text. Each parsing step returns false on a
 * fault, and that false travels up unchanged to parseJson, which hands out the recorded message.
 * After a failure the result tree may be partly filled and should not be used.
 */
#include "api/CompilationDBJson.h"

#include <cstdlib>

namespace zq {
namespace {

/// Deeper documents are refused rather than risking the stack.
constexpr unsigned MaxDepth = 256;

// Text is a view, so the characters must outlive the parser. Pos never goes beyond Text.size(),
// which substr relies on, and it is not reset, so a parser serves one document.
class JsonParser {
public:
  explicit JsonParser(std::string_view Text) : Text(Text) {}

  bool parseDocument(JsonValue &Result) {
    skipBlanks();
    if (!parseValue(Result, 0))
      return false;
    skipBlanks();
    if (Pos != Text.size())
      return fail("unexpected text after the document");
    return true;
  }

  std::string Error;

private:
  std::string_view Text;
  std::size_t Pos = 0;

  bool fail(std::string_view Why) {
    unsigned Line = 1, Column = 1;
    for (std::size_t I = 0; I < Pos && I < Text.size(); ++I) {
      if (Text[I] == '\n') {
        ++Line;
        Column = 1;
      } else {
        ++Column;
      }
    }
    Error = "invalid JSON at line " + std::to_string(Line) + ", column " +
            std::to_string(Column) + ": " + std::string(Why);
    return false;
  }

  bool atEnd() const { return Pos >= Text.size(); }
  // The '\0' at the end matches no character the grammar expects, so truncated input drops into
  // the ordinary error branches without separate end tests.
  char peek() const { return atEnd() ? '\0' : Text[Pos]; }

  void skipBlanks() {
    while (Pos < Text.size()) {
      char C = Text[Pos];
      if (C != ' ' && C != '\t' && C != '\n' && C != '\r')
        return;
      ++Pos;
    }
  }

  // Moves Pos only on a match. Near the end substr returns a shorter piece, so "tru" does not
  // match "true".
  bool consumeWord(std::string_view Word) {
    if (Text.substr(Pos, Word.size()) != Word)
      return false;
    Pos += Word.size();
    return true;
  }

  bool parseValue(JsonValue &Value, unsigned Depth) {
    // The outermost value has depth 0 and each nesting adds 1, so 257 nested arrays are accepted
    // and a value inside the innermost is refused.
    if (Depth > MaxDepth)
      return fail("the document is nested too deeply");
    switch (peek()) {
    case '{':
      return parseObject(Value, Depth);
    case '[':
      return parseArray(Value, Depth);
    case '"':
      Value.K = JsonValue::Kind::String;
      return parseString(Value.Text);
    case 't':
    case 'f':
      Value.K = JsonValue::Kind::Bool;
      Value.Boolean = peek() == 't';
      if (consumeWord(Value.Boolean ? "true" : "false"))
        return true;
      return fail("unexpected word");
    case 'n':
      Value.K = JsonValue::Kind::Null;
      if (consumeWord("null"))
        return true;
      return fail("unexpected word");
    // Whatever starts no other value lands here, including the end of the text; parseNumber then
    // reports it as an unexpected character.
    default:
      return parseNumber(Value);
    }
  }

  bool parseObject(JsonValue &Value, unsigned Depth) {
    Value.K = JsonValue::Kind::Object;
    ++Pos;
    skipBlanks();
    if (peek() == '}') {
      ++Pos;
      return true;
    }
    while (true) {
      skipBlanks();
      if (peek() != '"')
        return fail("expected a member name");
      // Parsed in place: a value is large to move, and a database holds
      // tens of thousands of them.
      JsonMember &Member = Value.Members.emplace_back();
      if (!parseString(Member.Name))
        return false;
      skipBlanks();
      if (peek() != ':')
        return fail("expected ':'");
      ++Pos;
      skipBlanks();
      // Member stays valid during the recursion because nested values are added only beneath
      // Member.Value, never to the vector that holds Member.
      if (!parseValue(Member.Value, Depth + 1))
        return false;
      skipBlanks();
      if (peek() == ',') {
        // After a comma the loop demands another member name, so {"a":1,} is refused.
        ++Pos;
        continue;
      }
      if (peek() == '}') {
        ++Pos;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  bool parseArray(JsonValue &Value, unsigned Depth) {
    Value.K = JsonValue::Kind::Array;
    ++Pos;
    skipBlanks();
    if (peek() == ']') {
      ++Pos;
      return true;
    }
    while (true) {
      skipBlanks();
      // In "[1,]" the value expected after the comma is "]", which fails as an unexpected
      // character.
      if (!parseValue(Value.Items.emplace_back(), Depth + 1))
        return false;
      skipBlanks();
      if (peek() == ',') {
        ++Pos;
        continue;
      }
      if (peek() == ']') {
        ++Pos;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  bool parseNumber(JsonValue &Value) {
    std::size_t Start = Pos;
    if (peek() == '-')
      ++Pos;
    // Reports whether it passed at least one digit, which is how "-", "1." and "1e+" are refused.
    auto Digits = [&] {
      std::size_t From = Pos;
      while (!atEnd() && peek() >= '0' && peek() <= '9')
        ++Pos;
      return Pos > From;
    };
    if (!Digits())
      return fail("unexpected character");
    if (peek() == '.') {
      ++Pos;
      if (!Digits())
        return fail("malformed number");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++Pos;
      if (peek() == '+' || peek() == '-')
        ++Pos;
      if (!Digits())
        return fail("malformed number");
    }
    Value.K = JsonValue::Kind::Number;
    // strtod needs a terminated string, which a view into the document is not, hence the copy. The
    // syntax is already checked, so no end pointer is needed.
    Value.Number = std::strtod(std::string(Text.substr(Start, Pos - Start)).c_str(),
                               nullptr);
    return true;
  }

  bool parseHex4(unsigned &Code) {
    // One test covers all four digits, so the loop can read without checking for the end.
    if (Pos + 4 > Text.size())
      return fail("incomplete \\u escape");
    Code = 0;
    for (int I = 0; I < 4; ++I) {
      char C = Text[Pos++];
      // Each digit shifts the earlier ones up by four bits: 0, 0, e, 9 gives 0xE9.
      Code <<= 4;
      if (C >= '0' && C <= '9')
        Code |= C - '0';
      else if (C >= 'a' && C <= 'f')
        Code |= C - 'a' + 10;
      else if (C >= 'A' && C <= 'F')
        Code |= C - 'A' + 10;
      else
        return fail("malformed \\u escape");
    }
    return true;
  }

  // Code 0xE9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. Surrogates are not
  // filtered here, so the caller has to replace them first.
  static void appendUtf8(std::string &Out, unsigned Code) {
    if (Code < 0x80) {
      Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | (Code >> 6));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | (Code >> 12));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Code >> 18));
      Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  bool parseEscape(std::string &Out) {
    if (atEnd())
      return fail("unterminated string");
    char C = Text[Pos++];
    switch (C) {
    case '"':
    case '\\':
    case '/':
      Out += C;
      return true;
    case 'b':
      Out += '\b';
      return true;
    case 'f':
      Out += '\f';
      return true;
    case 'n':
      Out += '\n';
      return true;
    case 'r':
      Out += '\r';
      return true;
    case 't':
      Out += '\t';
      return true;
    case 'u': {
      unsigned Code = 0;
      if (!parseHex4(Code))
        return false;
      if (Code >= 0xD800 && Code <= 0xDBFF && consumeWord("\\u")) {
        unsigned Low = 0;
        if (!parseHex4(Low))
          return false;
        if (Low >= 0xDC00 && Low <= 0xDFFF) {
          appendUtf8(Out, 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00));
          return true;
        }
        appendUtf8(Out, 0xFFFD);
        Code = Low;
      }
      appendUtf8(Out, (Code >= 0xD800 && Code <= 0xDFFF) ? 0xFFFD : Code);
      return true;
    }
    default:
      return fail("unknown escape in string");
    }
  }

  static bool isPlainStringCharacter(char C) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and be taken for control characters.
    return C != '"' && C != '\\' && static_cast<unsigned char>(C) >= 0x20;
  }

  // Appends to Out without clearing it, so callers pass an empty string. The cursor must be on the
  // opening quote.
  bool parseString(std::string &Out) {
    ++Pos; // the opening quote
    while (true) {
      // A run of characters that stand for themselves goes in at once.
      std::size_t Run = Pos;
      while (Run < Text.size() && isPlainStringCharacter(Text[Run]))
        ++Run;
      Out.append(Text.substr(Pos, Run - Pos));
      Pos = Run;
      if (atEnd())
        return fail("unterminated string");
      char C = Text[Pos++];
      if (C == '"')
        return true;
      if (C == '\\') {
        if (!parseEscape(Out))
          return false;
        continue;
      }
      return fail("control character in string");
    }
  }
};

} // namespace

// Members are searched in document order, so the first of two equal names wins. A value that is
// not an object has no members and gives null.
const JsonValue *JsonValue::find(std::string_view Name) const {
  for (const auto &[Key, Value] : Members)
    if (Key == Name)
      return &Value;
  return nullptr;
}

// Error is written only on failure and keeps its old content otherwise.
bool parseJson(std::string_view Text, JsonValue &Result, std::string &Error) {
  JsonParser Parser(Text);
  if (Parser.parseDocument(Result))
    return true;
  Error = Parser.Error;
  return false;
}

} // namespace zq
