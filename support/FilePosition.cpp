/*
 * Prints, compares and parses source positions, in which 0 or an empty name stands for an absent
 * part. The comparisons differ in how they treat such parts: equals takes them as plain values,
 * matches lets the pattern's absent parts agree with anything, and isBefore leaves the pair
 * unordered. parsePosition splits text from the left, and parseFilePosition turns what is missing
 * or malformed into 0 or empty. parseFilePositionWithVar first cuts the variable name off the
 * right end and passes on the remainder.
 */
#include "support/FilePosition.h"

#include "support/PathCompare.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Debug.h"

using namespace llvm;

namespace talvo {

FilePosition::FilePosition(StringRef Path, StringRef FunctionName,
                           uint32_t Line, uint32_t Column)
    : path(Path), line(Line), column(Column), functionName(FunctionName) {}

namespace {

/// Writes ":" and Value in decimal in front of Begin; returns the new start.
char *prependNumber(char *Begin, uint32_t Value) {
  // The loop runs at least once, so 0 still gets a digit. Up to 11 bytes are needed in front of
  // Begin: ten digits for 4294967295 and the colon.
  do {
    *--Begin = static_cast<char>('0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  *--Begin = ':';
  return Begin;
}

} // namespace

raw_ostream &FilePosition::print(raw_ostream &OS) const {
  OS << path;
  if (!functionName.empty())
    OS << ':' << functionName;
  if (line == 0)
    return OS;
  // ":line" and ":column" in one write: reports print a position per check,
  // often into unbuffered streams.
  char Text[2 * 11];
  char *End = Text + sizeof(Text);
  char *Begin = column != 0 ? prependNumber(End, column) : End;
  Begin = prependNumber(Begin, line);
  return OS.write(Begin, static_cast<size_t>(End - Begin));
}

raw_ostream &FilePosition::printFunctionLocation(raw_ostream &OS) const {
  if (path.empty() || functionName.empty() || line == 0 || column == 0)
    OS << "<unknown>";
  return OS << functionName << ':' << line << ':' << column;
}

void FilePosition::dump() const { print(dbgs()); }

// The copy is a plain FilePosition, so calling this on a FilePositionWithVar drops the variable
// name.
FilePosition FilePosition::withPath(StringRef NewPath) const {
  FilePosition Copy(*this);
  Copy.path = NewPath;
  return Copy;
}

FilePosition FilePosition::withFunction(StringRef NewFunctionName) const {
  FilePosition Copy(*this);
  Copy.functionName = NewFunctionName;
  return Copy;
}

FilePosition FilePosition::withLine(uint32_t NewLine) const {
  FilePosition Copy(*this);
  Copy.line = NewLine;
  return Copy;
}

FilePosition FilePosition::withColumn(uint32_t NewColumn) const {
  FilePosition Copy(*this);
  Copy.column = NewColumn;
  return Copy;
}

bool FilePosition::equals(const FilePosition &Other) const {
  return isSamePath(path, Other.path) && functionName == Other.functionName &&
         line == Other.line && column == Other.column;
}

bool FilePosition::isBefore(const FilePosition &Other) const {
  switch (comparePaths(path, Other.path)) {
  case PathOrder::Less:
    return true;
  case PathOrder::Greater:
    return false;
  case PathOrder::Equal:
    break;
  }
  if (line == 0 || Other.line == 0)
    return false;
  if (line != Other.line)
    return line < Other.line;
  if (column == 0 || Other.column == 0)
    return false;
  return column < Other.column;
}

bool FilePosition::matches(const FilePosition &Candidate) const {
  return isSamePath(path, Candidate.path) &&
         (functionName.empty() || functionName == Candidate.functionName) &&
         (line == 0 || line == Candidate.line) &&
         (column == 0 || column == Candidate.column);
}

FilePositionWithVar::FilePositionWithVar(const FilePosition &Position,
                                         StringRef VarName)
    : FilePosition(Position), varName(VarName) {}

// The name goes last, where parseFilePositionWithVar looks for it, so "a.c:f:12:x" reads back as
// the same parts.
raw_ostream &FilePositionWithVar::print(raw_ostream &OS) const {
  return FilePosition::print(OS) << ':' << varName;
}

raw_ostream &FilePositionWithVar::printFunctionLocation(raw_ostream &OS) const {
  return FilePosition::printFunctionLocation(OS) << ':' << varName;
}

void FilePositionWithVar::dump() const { print(dbgs()); }

raw_ostream &operator<<(raw_ostream &OS,
                        const std::optional<FilePosition> &Position) {
  if (!Position)
    return OS << "<invalid>";
  return Position->print(OS);
}

std::optional<FilePosition> makeOptionalFilePosition(StringRef Path,
                                                     uint32_t Line,
                                                     uint32_t Column,
                                                     StringRef Function) {
  if (Path.empty())
    return std::nullopt;
  return FilePosition(Path, Function, Line, Column);
}

std::pair<StringRef, StringRef> splitAtFirstColon(StringRef Text) {
  return Text.split(':');
}

bool startsWithIdentifierChar(StringRef Text) {
  return !Text.empty() && (isAlpha(Text.front()) || Text.front() == '_');
}

std::optional<uint32_t> parseDecimalUInt32(StringRef Text) {
  if (Text.empty() || !llvm::all_of(Text, isDigit))
    return std::nullopt;
  uint64_t Value = 0;
  for (char C : Text) {
    Value = Value * 10 + (C - '0');
    // Testing after each digit keeps the 64-bit value from wrapping however long the text is:
    // 4294967295 passes and 4294967296 gives nothing.
    if (Value > UINT32_MAX)
      return std::nullopt;
  }
  return static_cast<uint32_t>(Value);
}

ParsedPosition parsePosition(StringRef Text) {
  ParsedPosition Result;
  auto [Path, Rest] = splitAtFirstColon(Text);
  if (Path.empty())
    return Result;
  Result.path = Path.str();
  if (Rest.empty())
    return Result;

  auto [Field, AfterField] = Rest.split(':');
  // A line number cannot start with a letter or '_', so the first character tells whether the
  // optional function field is there.
  if (startsWithIdentifierChar(Field)) {
    Result.functionName = Field.str();
    if (AfterField.empty())
      return Result;
    Rest = AfterField;
  }

  auto [LineText, AfterLine] = Rest.split(':');
  Result.line = parseDecimalUInt32(LineText);
  if (AfterLine.empty())
    return Result;
  auto [ColumnText, AfterColumn] = AfterLine.split(':');
  Result.column = parseDecimalUInt32(ColumnText);
  if (!AfterColumn.empty())
    Result.rest = AfterColumn.str();
  return Result;
}

std::optional<FilePosition> parseFilePosition(StringRef Text) {
  ParsedPosition Parsed = parsePosition(Text);
  if (!Parsed.path)
    return std::nullopt;
  return FilePosition(*Parsed.path, Parsed.functionName.value_or(""),
                      Parsed.line.value_or(0), Parsed.column.value_or(0));
}

std::optional<FilePositionWithVar> parseFilePositionWithVar(StringRef Text) {
  size_t Colon = Text.rfind(':');
  if (Colon == StringRef::npos)
    return std::nullopt;
  StringRef VarName = Text.substr(Colon + 1);
  if (!startsWithIdentifierChar(VarName))
    return std::nullopt;
  std::optional<FilePosition> Position = parseFilePosition(Text.take_front(Colon));
  // Without this test "a.c:f" would pass as variable "f" in file "a.c" with no line.
  if (!Position || Position->line == 0)
    return std::nullopt;
  return FilePositionWithVar(*Position, VarName);
}

} // namespace talvo
