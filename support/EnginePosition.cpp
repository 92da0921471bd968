// Positions of the analysis library's position handles.
#include "support/FilePosition.h"

#include "zq/Positions.h"

#include <string>

using namespace llvm;

namespace talvo {

// A handle can be missing in two ways, as an empty optional or as a handle that holds null, and
// both give no position.
std::optional<FilePosition>
makeFilePosition(const std::optional<EngineHandle<ZQOpaquePosition>> &Handle,
                 StringRef FunctionName) {
  if (!Handle || !Handle->get())
    return std::nullopt;
  ZQOpaquePosition *P = Handle->get();
  // The path is tested for null here because the std::string built from it below must not be given
  // a null pointer.
  if (!libzq_Position_isValid(P) || !libzq_Position_getFilePath(P))
    return std::nullopt;
  uint32_t Column = libzq_Position_getColumn(P);
  uint32_t Line = libzq_Position_getLine(P);
  std::string Path = libzq_Position_getFilePath(P);
  if (Path.empty())
    return std::nullopt;
  return FilePosition(Path, FunctionName, Line, Column);
}

// A null Handle becomes a null position, which the raw pointer overload turns into an empty
// result.
std::optional<FilePosition>
makeFilePositionFromPointer(const EngineHandle<ZQOpaquePosition> *Handle,
                            StringRef FunctionName) {
  return makeFilePosition(Handle ? Handle->get() : nullptr, FunctionName);
}

// P is only read and never disposed, so it stays with its owner.
std::optional<FilePosition> makeFilePosition(ZQOpaquePosition *P,
                                             StringRef FunctionName) {
  if (!P || !libzq_Position_isValid(P))
    return std::nullopt;
  uint32_t Column = libzq_Position_getColumn(P);
  uint32_t Line = libzq_Position_getLine(P);
  const char *Path = libzq_Position_getFilePath(P);
  // The second test catches a path that is present but empty.
  if (!Path || !*Path)
    return std::nullopt;
  return FilePosition(Path, FunctionName, Line, Column);
}

} // namespace talvo
