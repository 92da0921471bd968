// Scope handles lent to the events of a visit count no reference to their
// node, and a clone of one keeps the node as any clone does.
#include "model/Scope.h"
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScopeHandle, AClonedLentHandleKeepsItsNode) {
  zq::ScopeRef Owner = std::make_shared<zq::ScopeNode>();
  Owner->IsLoop = true;
  Owner->Begin = zq::makePosition("/w/a.c", 3, 5, 20);
  ZQOpaqueScope Lent{zq::ScopeRef(zq::ScopeRef(), Owner.get()), &Owner};
  EXPECT_EQ(Owner.use_count(), 1);
  EXPECT_EQ(libzq_Scope_isLoopScope(&Lent), 1);
  ZQOpaqueScope *Clone = libzq_Scope_clone(&Lent);
  ASSERT_NE(Clone, nullptr);
  EXPECT_EQ(Owner.use_count(), 2);
  Owner.reset();
  EXPECT_EQ(libzq_Scope_isLoopScope(Clone), 1);
  ZQOpaquePosition *Begin = libzq_Scope_getBeginPosition(Clone);
  EXPECT_EQ(libzq_Position_getLine(Begin), 3u);
  libzq_Position_dispose(Begin);
  libzq_Scope_dispose(Clone);
}

} // namespace
