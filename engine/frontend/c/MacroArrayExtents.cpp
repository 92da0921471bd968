// Array extents read through the function-like macros that declare arrays.
#include "frontend/c/MacroArrayExtents.h"

#include "frontend/c/CLiterals.h"
#include "frontend/c/LogicalLines.h"

#include "model/NameChars.h"

#include <algorithm>
#include <utility>

namespace zq {

namespace {

// Finds the extents of an array whose declarator is an argument of a function-like macro.
// Definitions are first collected from each text into a shared table. A lookup then finds the call
// around the name, expands the macro body with the call's arguments and reads the brackets after
// the name in the result. When that expansion is itself a macro call, the lookup repeats on the
// expanded text, up to this nesting limit. Whatever is ambiguous or unsupported gives no extents
// instead of a guess.
constexpr int MaxMacroNesting = 8;
// How far back from a declarator its macro call may open.
constexpr size_t MaxCallReach = 8192;

bool isBlankChar(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

std::string trimmedBlanks(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && isBlankChar(S[B]))
    ++B;
  while (E > B && isBlankChar(S[E - 1]))
    --E;
  return std::string(S.substr(B, E - B));
}

// Runs of blanks made one space, the ends trimmed.
std::string squeezedBlanks(std::string_view S) {
  std::string Out;
  for (char C : trimmedBlanks(S)) {
    if (isBlankChar(C)) {
      if (Out.empty() || Out.back() != ' ')
        Out += ' ';
    } else {
      Out += C;
    }
  }
  return Out;
}

// A logical line without its comments: "/* ... */" and "// ..." outside
// string and character literals.
std::string withoutLineComments(std::string_view Line) {
  std::string Out;
  for (size_t I = 0; I < Line.size(); ++I) {
    char C = Line[I];
    if (C == '"' || C == '\'') {
      size_t End = cLiteralEnd(Line, I);
      Out.append(Line.substr(I, End - I));
      I = End - 1;
      continue;
    }
    if (C == '/' && I + 1 < Line.size() && Line[I + 1] == '/')
      break;
    if (C == '/' && I + 1 < Line.size() && Line[I + 1] == '*') {
      size_t End = Line.find("*/", I + 2);
      if (End == std::string_view::npos)
        break;
      // A comment counts as one blank, so the words on its two sides do not join into one.
      Out += ' ';
      I = End + 1;
      continue;
    }
    Out += C;
  }
  return Out;
}

// The definition a "#define" line gives when it is of a function-like
// macro: its name and the macro.
std::optional<std::pair<std::string, FunctionMacro>> functionMacroOfLine(std::string_view Line) {
  size_t I = 0;
  auto SkipBlanks = [&] {
    while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t'))
      ++I;
  };
  SkipBlanks();
  if (I >= Line.size() || Line[I] != '#')
    return std::nullopt;
  ++I;
  SkipBlanks();
  // The blank required after the word rejects longer words that merely start with "define".
  if (Line.substr(I, 6) != "define" || I + 6 >= Line.size() || !isBlankChar(Line[I + 6]))
    return std::nullopt;
  I += 6;
  SkipBlanks();
  size_t NameStart = I;
  if (I >= Line.size() || !isNameStart(Line[I]))
    return std::nullopt;
  while (I < Line.size() && isNameChar(Line[I]))
    ++I;
  // Function-like only when the parenthesis follows the name at once.
  if (I >= Line.size() || Line[I] != '(')
    return std::nullopt;
  std::string Name(Line.substr(NameStart, I - NameStart));
  size_t Close = Line.find(')', I);
  if (Close == std::string_view::npos)
    return std::nullopt;
  FunctionMacro M;
  std::string_view List = Line.substr(I + 1, Close - I - 1);
  // An empty list leaves Params empty; without this test "F()" would get one parameter with an
  // empty name.
  if (!trimmedBlanks(List).empty()) {
    size_t From = 0;
    for (;;) {
      size_t Comma = List.find(',', From);
      std::string Param = trimmedBlanks(List.substr(From, Comma == std::string_view::npos ? std::string_view::npos : Comma - From));
      // Matches the end of the parameter, so both "..." and a named "args..." make the macro
      // variadic.
      if (Param.size() >= 3 && Param.compare(Param.size() - 3, 3, "...") == 0)
        M.Variadic = true;
      M.Params.push_back(Param);
      if (Comma == std::string_view::npos)
        break;
      From = Comma + 1;
    }
  }
  // Squeezing the blanks lets two definitions that differ only in the width of their spacing
  // compare equal in uniqueFunctionMacro.
  M.Body = squeezedBlanks(Line.substr(Close + 1));
  return std::make_pair(std::move(Name), std::move(M));
}

// A macro call: the offsets of its parentheses and of each argument.
struct MacroCallSpan {
  std::string Name;
  std::vector<std::pair<size_t, size_t>> Args; // [begin, end) of each
};

// The call of a function-like macro whose argument list holds Offset,
// the innermost one; none when Offset is in no argument list.
std::optional<MacroCallSpan> enclosingMacroCall(std::string_view Text, size_t Offset) {
  size_t Open = std::string_view::npos;
  int Depth = 0;
  // Walks back from the character before Offset. Depth counts the closed groups being crossed, so
  // in "F(g(1), a" the parentheses of g are passed over and the one after F is found.
  for (size_t I = Offset; I-- > 0 && Offset - I <= MaxCallReach;) {
    char C = Text[I];
    if (C == ')' || C == ']') {
      ++Depth;
    } else if (C == '(' || C == '[') {
      if (Depth == 0) {
        // When the innermost open group is a "[", the offset lies in a subscript and not directly
        // in an argument list, so Open stays unset and there is no call.
        if (C == '(')
          Open = I;
        break;
      }
      --Depth;
    } else if (Depth == 0 && (C == ';' || C == '{' || C == '}')) {
      break;
    }
  }
  if (Open == std::string_view::npos)
    return std::nullopt;
  size_t NameEnd = Open;
  while (NameEnd > 0 && isBlankChar(Text[NameEnd - 1]))
    --NameEnd;
  size_t NameStart = NameEnd;
  while (NameStart > 0 && isNameChar(Text[NameStart - 1]))
    --NameStart;
  // A parenthesis with no identifier before it only groups an expression.
  if (NameStart == NameEnd || !isNameStart(Text[NameStart]))
    return std::nullopt;
  MacroCallSpan Call;
  Call.Name = std::string(Text.substr(NameStart, NameEnd - NameStart));
  size_t ArgStart = Open + 1;
  Depth = 0;
  // Now walks forward from the parenthesis to its match, splitting at commas outside nested
  // groups: "D(a, f(1, 2), M)" has the three arguments "a", "f(1, 2)" and "M". A text that ends
  // before the match gives no call.
  for (size_t I = Open + 1; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '(' || C == '[' || C == '{') {
      ++Depth;
    } else if (C == ')' || C == ']' || C == '}') {
      if (Depth == 0) {
        if (C != ')')
          return std::nullopt;
        Call.Args.emplace_back(ArgStart, I);
        return Call;
      }
      --Depth;
    } else if (C == ',' && Depth == 0) {
      Call.Args.emplace_back(ArgStart, I);
      ArgStart = I + 1;
    }
  }
  return std::nullopt;
}

// The one definition of a macro, or none when it has several that differ.
const FunctionMacro *uniqueFunctionMacro(const FunctionMacros &Macros, std::string_view Name) {
  auto It = Macros.find(Name);
  if (It == Macros.end() || It->second.empty())
    return nullptr;
  const std::vector<FunctionMacro> &All = It->second;
  // The same definition met several times, for example through several texts, still counts as one.
  bool Same = std::all_of(All.begin(), All.end(), [&](const FunctionMacro &M) { return M == All.front(); });
  return Same ? &All.front() : nullptr;
}

// The body of a macro with each parameter replaced by its argument.
std::string substitutedBody(const FunctionMacro &M, const std::vector<std::string> &Args) {
  const std::string &Body = M.Body;
  std::string Out;
  for (size_t I = 0; I < Body.size();) {
    char C = Body[I];
    // Literals are copied whole, since a parameter's name inside a string is not a parameter.
    if (C == '"' || C == '\'') {
      size_t End = cLiteralEnd(Body, I);
      Out.append(Body, I, End - I);
      I = End;
      continue;
    }
    if (!isNameStart(C)) {
      Out += C;
      ++I;
      continue;
    }
    size_t J = I;
    while (J < Body.size() && isNameChar(Body[J]))
      ++J;
    std::string_view Word(Body.data() + I, J - I);
    // Only whole identifiers are replaced, and an inserted argument is not scanned again, so an
    // argument spelled like another parameter stays as it is. Args must be at least as long as
    // Params; extentsInMacroCall checks that the counts match.
    auto P = std::find(M.Params.begin(), M.Params.end(), Word);
    if (P != M.Params.end())
      Out += Args[P - M.Params.begin()];
    else
      Out.append(Word);
    I = J;
  }
  return Out;
}

// The offsets where Name stands as a whole identifier in Text.
std::vector<size_t> identifierOffsets(std::string_view Text, std::string_view Name) {
  std::vector<size_t> Out;
  for (size_t At = Text.find(Name); At != std::string_view::npos; At = Text.find(Name, At + 1)) {
    bool Starts = At == 0 || !isNameChar(Text[At - 1]);
    bool Ends = At + Name.size() >= Text.size() || !isNameChar(Text[At + Name.size()]);
    if (Starts && Ends)
      Out.push_back(At);
  }
  return Out;
}

// The bracketed extents that follow the offset From, "[N][M]"; none when
// a bracket is not closed or an extent is empty.
std::optional<std::vector<std::string>> bracketExtents(std::string_view Text, size_t From) {
  std::vector<std::string> Out;
  size_t At = From;
  for (;;) {
    while (At < Text.size() && isBlankChar(Text[At]))
      ++At;
    if (At >= Text.size() || Text[At] != '[')
      break;
    int Depth = 0;
    size_t Start = At + 1;
    // Starts on the "[" itself, which raises Depth to 1, and stops at the bracket that brings it
    // back to 0. "[f(N)][M]" thus gives "f(N)" and "M", while "[N)" stops on the wrong bracket and
    // is refused below.
    for (; At < Text.size(); ++At) {
      if (Text[At] == '[' || Text[At] == '(')
        ++Depth;
      else if ((Text[At] == ']' || Text[At] == ')') && --Depth == 0)
        break;
    }
    if (At >= Text.size() || Text[At] != ']')
      return std::nullopt;
    std::string Extent = squeezedBlanks(Text.substr(Start, At - Start));
    if (Extent.empty())
      return std::nullopt;
    Out.push_back(std::move(Extent));
    ++At;
  }
  if (Out.empty())
    return std::nullopt;
  return Out;
}

std::optional<std::vector<std::string>> extentsInMacroCall(std::string_view Text, size_t NameOffset,
                                                           std::string_view Name,
                                                           const FunctionMacros &Macros, int Nesting) {
  // The nesting limit ends the recursion for a macro whose expansion calls the same macro again,
  // such as F(a) defined as F(a).
  if (Nesting > MaxMacroNesting || NameOffset + Name.size() > Text.size() ||
      Text.substr(NameOffset, Name.size()) != Name)
    return std::nullopt;
  std::optional<MacroCallSpan> Call = enclosingMacroCall(Text, NameOffset);
  if (!Call)
    return std::nullopt;
  const FunctionMacro *M = uniqueFunctionMacro(Macros, Call->Name);
  // substitutedBody only replaces names, so a body with "#" or "##", a variadic macro or a call
  // with another number of arguments cannot be expanded faithfully.
  if (!M || M->Variadic || M->Params.size() != Call->Args.size() ||
      M->Body.find('#') != std::string::npos)
    return std::nullopt;
  std::vector<std::string> Args;
  bool NameIsArgument = false;
  for (auto [Begin, End] : Call->Args) {
    Args.push_back(squeezedBlanks(Text.substr(Begin, End - Begin)));
    // The name must be the whole argument: for "a", an argument such as "*a" or "a[2]" is refused.
    if (Begin <= NameOffset && NameOffset < End)
      NameIsArgument = Args.back() == Name;
  }
  if (!NameIsArgument)
    return std::nullopt;
  std::string Expansion = substitutedBody(*M, Args);
  std::vector<size_t> Where = identifierOffsets(Expansion, Name);
  // With no occurrence there is nothing to read, and with several it is unclear which one is the
  // declarator.
  if (Where.size() != 1)
    return std::nullopt;
  // For D(a, N, M) with the body "a[N][M]", the call "D(x, 4, 8)" expands to "x[4][8]" and gives
  // "4" and "8".
  if (std::optional<std::vector<std::string>> Extents =
          bracketExtents(Expansion, Where.front() + Name.size()))
    return Extents;
  // No usable brackets follow the name, so it may be an argument of a further macro. The search
  // goes on in the expansion, at the name's new offset there.
  return extentsInMacroCall(Expansion, Where.front(), Name, Macros, Nesting + 1);
}

} // namespace

void collectFunctionMacros(std::string_view Text, FunctionMacros &Out) {
  for (const LogicalLine &L : logicalLinesOf(Text)) {
    if (L.Text.find('#') == std::string::npos)
      continue;
    // Definitions are added, not replaced, so those from different branches of a conditional are
    // all kept. uniqueFunctionMacro later decides whether they agree.
    if (auto Macro = functionMacroOfLine(withoutLineComments(L.Text)))
      Out[Macro->first].push_back(std::move(Macro->second));
  }
}

std::optional<std::vector<std::string>>
arrayExtentsThroughMacros(std::string_view Text, size_t NameOffset, std::string_view Name,
                          const FunctionMacros &Macros) {
  return extentsInMacroCall(Text, NameOffset, Name, Macros, 0);
}

} // namespace zq
