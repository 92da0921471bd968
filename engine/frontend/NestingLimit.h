// How deep a source may nest. The front ends and the walks over their trees
// recurse once per level of nesting; a source nested beyond what the stack
// of the parse thread holds is refused as a failed file, with a message,
// rather than ending the process with a signal.
#ifndef ZQ_FRONTEND_NESTINGLIMIT_H
#define ZQ_FRONTEND_NESTINGLIMIT_H

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zq {

/// The deepest syntax tree a front end analyses. Compilers accept some tens
/// of thousands of nested constructs; the parse threads' stacks hold several
/// times this many levels of every walk.
inline constexpr size_t MaxNestingDepth = 100000;

/// Thrown by a walk that found its thread's stack almost used up; the parse
/// that started it fails the file with the exception's message.
class NestingTooDeep : public std::runtime_error {
public:
  NestingTooDeep();
};

/// Throws NestingTooDeep when less than a reserve (an eighth of the
/// thread's stack, at least 256 KB) is left below the caller. Cheap enough to
/// call once per level of a recursive walk.
void checkStackReserve();

/// The message of a file whose syntax tree is deeper than MaxNestingDepth.
std::string nestingTooDeepMessage();

} // namespace zq

#endif
