// Running work on a thread with a large stack. The front ends walk syntax
// trees by recursion, as do libclang's parser and visitors; a source nested
// as deeply as compilers accept (ten thousand nested blocks, tens of
// thousands of nested parentheses) needs far more than a default stack.
// The stack is reserved, not committed: only the pages a walk reaches cost
// memory.
#ifndef ZQ_VISIT_LARGESTACK_H
#define ZQ_VISIT_LARGESTACK_H

#include <cstddef>
#include <functional>

namespace zq {

/// The stack of the threads of runWithLargeStack.
inline constexpr size_t LargeStackSize = size_t(1) << 30;

/// Runs \p Work to its end on a new thread whose stack is \p StackSize
/// bytes, and waits for it; an exception it throws is thrown again here. When no such thread can be made, runs it on
/// the calling thread.
void runWithLargeStack(const std::function<void()> &Work,
                       size_t StackSize = LargeStackSize);

} // namespace zq

#endif
