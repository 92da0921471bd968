// A place in the user's code: a file, optionally the function around it, a
// line and a column (0 or empty meaning absent), and its text syntax.
#ifndef TALVO_SUPPORT_FILEPOSITION_H
#define TALVO_SUPPORT_FILEPOSITION_H

#include "support/EngineHandle.h"

struct ZQOpaquePosition;

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace talvo {

class FilePosition {
public:
  FilePosition(llvm::StringRef Path, llvm::StringRef FunctionName,
               uint32_t Line, uint32_t Column);
  FilePosition(const FilePosition &) = default;
  FilePosition &operator=(const FilePosition &) = default;
  virtual ~FilePosition() = default;

  /// Writes the path, then ":function" when there is one, then ":line" when
  /// there is a line and only then ":column" when there is a column.
  virtual llvm::raw_ostream &print(llvm::raw_ostream &OS) const;
  /// Writes "function:line:column", preceded by "<unknown>" when any part
  /// of the position is missing.
  virtual llvm::raw_ostream &printFunctionLocation(llvm::raw_ostream &OS) const;
  virtual void dump() const;

  FilePosition withPath(llvm::StringRef NewPath) const;
  FilePosition withFunction(llvm::StringRef NewFunctionName) const;
  FilePosition withLine(uint32_t NewLine) const;
  FilePosition withColumn(uint32_t NewColumn) const;

  /// Same file (lexically), same function name, line and column.
  bool equals(const FilePosition &Other) const;
  /// Orders positions by file, line and column; positions of one file of
  /// which one lacks the line (or, on one line, the column) are unordered.
  bool isBefore(const FilePosition &Other) const;
  /// Called on a pattern: same file, and every part the pattern has agrees.
  bool matches(const FilePosition &Candidate) const;

  llvm::StringRef getPath() const { return path; }
  llvm::StringRef getFunctionName() const { return functionName; }
  uint32_t getLine() const { return line; }
  uint32_t getColumn() const { return column; }

  llvm::SmallString<128> path;
  uint32_t line = 0;
  uint32_t column = 0;
  llvm::SmallString<16> functionName;
};

/// A position with a variable name: the --temporary values.
class FilePositionWithVar : public FilePosition {
public:
  FilePositionWithVar(const FilePosition &Position, llvm::StringRef VarName);
  ~FilePositionWithVar() override = default;

  llvm::raw_ostream &print(llvm::raw_ostream &OS) const override;
  llvm::raw_ostream &
  printFunctionLocation(llvm::raw_ostream &OS) const override;
  void dump() const override;

  llvm::StringRef getVarName() const { return varName; }

  llvm::SmallString<16> varName;
};

/// The parts of "<path>[:<function>]:<line>[:<column>]" with further text.
struct ParsedPosition {
  std::optional<std::string> path;
  std::optional<std::string> functionName;
  std::optional<uint32_t> line;
  std::optional<uint32_t> column;
  std::optional<std::string> rest;
};

inline llvm::raw_ostream &operator<<(llvm::raw_ostream &OS,
                                     const FilePosition &Position) {
  return Position.print(OS);
}

/// The position's print form, or "<invalid>" when there is none.
llvm::raw_ostream &operator<<(llvm::raw_ostream &OS,
                             const std::optional<FilePosition> &Position);

/// Empty when Path is empty.
std::optional<FilePosition> makeOptionalFilePosition(llvm::StringRef Path,
                                                     uint32_t Line,
                                                     uint32_t Column,
                                                     llvm::StringRef Function);

/// The text before the first ':' and the text after it.
std::pair<llvm::StringRef, llvm::StringRef> splitAtFirstColon(llvm::StringRef Text);

/// True when Text starts with an ASCII letter or '_'.
bool startsWithIdentifierChar(llvm::StringRef Text);

/// Decimal digits only, fitting in 32 bits unsigned.
std::optional<uint32_t> parseDecimalUInt32(llvm::StringRef Text);

ParsedPosition parsePosition(llvm::StringRef Text);
/// A position whenever the text has a path part; malformed numbers read as 0.
std::optional<FilePosition> parseFilePosition(llvm::StringRef Text);
/// "<path>[:<function>]:<line>[:<column>]:<var>", with a line.
std::optional<FilePositionWithVar> parseFilePositionWithVar(llvm::StringRef Text);

/// The position of a library handle, with the given function name; empty
/// for no handle, an invalid handle, or one without a file path.
std::optional<FilePosition>
makeFilePosition(const std::optional<EngineHandle<ZQOpaquePosition>> &Handle,
                 llvm::StringRef FunctionName);
/// The same for a position the caller does not own, which may be null.
std::optional<FilePosition> makeFilePosition(ZQOpaquePosition *Position,
                                             llvm::StringRef FunctionName);
/// The same for a handle reached through a pointer, which may be null.
std::optional<FilePosition>
makeFilePositionFromPointer(const EngineHandle<ZQOpaquePosition> *Handle,
                            llvm::StringRef FunctionName);

} // namespace talvo

#endif
