// The names a Fortran unit sees through the modules it uses: looked up
// through the modules, in the order of the uses, with the names a use
// renames away left out, and without copying them (a long chain of modules
// that each use the one before stays cheap).
#include "frontend/fortran/FortranSymbols.h"

#include <gtest/gtest.h>

namespace {

using zq::DerivedTypeInfo;
using zq::FortranSymbol;
using zq::SymbolTable;

std::shared_ptr<SymbolTable> moduleWith(const std::string &Name, bool Array = false) {
  auto M = std::make_shared<SymbolTable>();
  FortranSymbol S;
  S.IsArray = Array;
  M->add(Name, S);
  M->addType("t_" + Name, DerivedTypeInfo());
  return M;
}

TEST(SymbolTable, NamesOfUsedModulesAndOfTheirUses) {
  auto A = moduleWith("a");
  auto B = moduleWith("b");
  B->useModule(A, {});
  SymbolTable Unit;
  Unit.useModule(B, {});
  EXPECT_NE(Unit.findLocal("a"), nullptr);
  EXPECT_NE(Unit.findLocal("b"), nullptr);
  EXPECT_NE(Unit.findType("t_a"), nullptr);
  EXPECT_EQ(Unit.findLocal("c"), nullptr);
}

TEST(SymbolTable, RenamedNamesAndOnlyListsLeaveTheModulesNamesOut) {
  auto A = moduleWith("a");
  SymbolTable Renaming;
  Renaming.useModule(A, {"a"});
  EXPECT_EQ(Renaming.findLocal("a"), nullptr);
  EXPECT_NE(Renaming.findType("t_a"), nullptr);

  SymbolTable Only;
  Only.useModule(A, {}, /*TypesOnly=*/true);
  EXPECT_EQ(Only.findLocal("a"), nullptr);
  EXPECT_NE(Only.findType("t_a"), nullptr);

  // What the renaming module uses in turn is renamed away with it.
  auto B = std::make_shared<SymbolTable>();
  B->useModule(A, {});
  SymbolTable Through;
  Through.useModule(B, {"a"});
  EXPECT_EQ(Through.findLocal("a"), nullptr);
}

TEST(SymbolTable, OwnNamesThenTheFirstUseComeFirst) {
  auto First = moduleWith("x", /*Array=*/true);
  auto Second = moduleWith("x", /*Array=*/false);
  SymbolTable Unit;
  Unit.useModule(First, {});
  Unit.useModule(Second, {});
  ASSERT_NE(Unit.findLocal("x"), nullptr);
  EXPECT_TRUE(Unit.findLocal("x")->IsArray);
  FortranSymbol Own;
  Own.IsConstant = true;
  Unit.add("x", Own);
  EXPECT_TRUE(Unit.findLocal("x")->IsConstant);
}

TEST(SymbolTable, HostAfterTheUses) {
  auto Host = moduleWith("h");
  auto Unit = std::make_shared<SymbolTable>(Host);
  Unit->useModule(moduleWith("u"), {});
  EXPECT_EQ(Unit->findLocal("h"), nullptr);
  EXPECT_NE(Unit->find("h"), nullptr);
  EXPECT_NE(Unit->find("u"), nullptr);
}

TEST(SymbolTable, LongChainsAndSharedModules) {
  // Each module of the chain uses the one before and a module they all
  // share: a name missing from all of them is looked for once in each, with
  // no recursion that a long chain could overflow.
  auto Shared = moduleWith("shared");
  std::shared_ptr<SymbolTable> Last = moduleWith("m0");
  for (int I = 1; I < 100000; ++I) {
    auto Next = moduleWith("m" + std::to_string(I));
    Next->useModule(Last, {});
    Next->useModule(Shared, {});
    Last = Next;
  }
  EXPECT_NE(Last->findLocal("m0"), nullptr);
  EXPECT_NE(Last->findLocal("shared"), nullptr);
  EXPECT_EQ(Last->findLocal("missing"), nullptr);
  EXPECT_NE(Last->findType("t_m0"), nullptr);
  // Nor does freeing the chain recurse through it.
  Last.reset();
}

} // namespace
