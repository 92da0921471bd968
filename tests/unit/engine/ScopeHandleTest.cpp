// Scope handles lent to the events of a visit count no reference to their
// node, and a clone of one keeps the node as any clone does.
#include "model/Function.h"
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

namespace {

TEST(ScopeHandle, SupportLevelCountsUnsupportedFeaturesOfInnerScopes) {
  // Outer loop without a feature of its own, inner one with one: both
  // answers, with and without the list, see it; a sibling without any does
  // not.
  zq::ScopeRef Outer = std::make_shared<zq::ScopeNode>();
  zq::ScopeRef Inner = std::make_shared<zq::ScopeNode>();
  zq::ScopeRef Plain = std::make_shared<zq::ScopeNode>();
  Outer->IsLoop = Inner->IsLoop = Plain->IsLoop = true;
  Inner->Unsupported.push_back(zq::makeMessage(zq::SeverityWarning, 0, "goto",
                                               zq::makePosition("/w/a.c", 4, 1, 9)));
  Outer->Children = {Plain, Inner};
  for (const zq::ScopeRef &Node : {Outer, Inner, Plain}) {
    ZQOpaqueScope Lent{zq::ScopeRef(zq::ScopeRef(), Node.get()), &Node};
    ZQOpaqueMessageList *List = nullptr;
    int WithList = libzq_Scope_getSupportLevel(&Lent, &List);
    EXPECT_EQ(libzq_Scope_getSupportLevel(&Lent, nullptr), WithList);
    EXPECT_EQ(WithList, Node == Plain ? ZQScopeSupport_Full : ZQScopeSupport_SourceAndGSA);
    EXPECT_EQ(List ? libzq_MessageList_size(List) : 0u, Node == Plain ? 0u : 1u);
    libzq_MessageList_dispose(List);
  }
}

TEST(ScopeHandle, FunctionFilePathIsBorrowedFromTheFunction) {
  ZQOpaqueFunction F;
  EXPECT_EQ(libzq_Function_getFilePath(&F), nullptr);
  EXPECT_EQ(libzq_Function_getFilePath(nullptr), nullptr);
  F.Position = zq::makePosition("/w/a.c", 2, 1, 7);
  const char *Path = libzq_Function_getFilePath(&F);
  ASSERT_NE(Path, nullptr);
  EXPECT_STREQ(Path, "/w/a.c");
  EXPECT_EQ(Path, F.Position.FilePath->c_str());
}

} // namespace
