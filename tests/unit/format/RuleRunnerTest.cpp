// The rule runner calls each rule on entering and on leaving the nodes of
// the types it subscribes to, in document order and with the node's
// ancestors, except where the rule says it does not act; a rule that skips
// the descendants of a node is called for none of them, and again once the
// node is left.
#include "format/run/FormatMessageStreams.h"
#include "format/tree/NodeSearch.h"
#include "format/parse/ParseDriver.h"
#include "format/rule-runner/RuleContext.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace talvo::format {
namespace {

using TypeTest = std::function<bool(llvm::StringRef)>;

/// What a rule is called for: "+type@depth" on entering, "-type@depth" on
/// leaving, the depth being the number of ancestors the context holds.
class RecordingRule final : public RuleVisitor {
public:
  RecordingRule(NodeTypeList Types, TypeTest Enters, TypeTest Leaves,
                llvm::StringRef SkipBelow, std::vector<std::string> &Log)
      : RuleVisitor(RuleKind::Alignment), Types(std::move(Types)),
        Enters(std::move(Enters)), Leaves(std::move(Leaves)),
        SkipBelow(SkipBelow), Log(Log) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return Types;
  }
  bool entersNodesOf(llvm::StringRef Type) const override {
    return Enters(Type);
  }
  bool leavesNodesOf(llvm::StringRef Type) const override {
    return Leaves(Type);
  }
  void enter(const TSNode &Node, RuleContext &Context) override {
    record('+', Node, Context);
    if (Context.nodeType == SkipBelow)
      skipDescendants();
  }
  void leave(const TSNode &Node, RuleContext &Context) override {
    record('-', Node, Context);
  }

private:
  void record(char Step, const TSNode &Node, const RuleContext &Context) {
    EXPECT_EQ(Context.nodeType, getNodeType(Node));
    EXPECT_EQ(Context.ancestors.size(), Context.ancestorTypes.size());
    Log.push_back(Step + Context.nodeType.str() + "@" +
                  std::to_string(Context.ancestors.size()));
  }

  NodeTypeList Types;
  TypeTest Enters, Leaves;
  llvm::StringRef SkipBelow;
  std::vector<std::string> &Log;
};

/// The same calls, worked out from a plain walk of the tree, for a rule
/// that subscribes to the nodes \p Subscribed answers for (by type and
/// whether the node has no children).
std::vector<std::string>
expectedCalls(TSNode Root,
              const std::function<bool(llvm::StringRef, bool)> &Subscribed,
              const TypeTest &Enters, const TypeTest &Leaves,
              llvm::StringRef SkipBelow) {
  std::vector<std::string> Log;
  std::vector<std::pair<llvm::StringRef, bool>> Open;
  // The depth of the node whose descendants are skipped, while one is.
  std::optional<size_t> Skipped;
  walkTree(
      Root,
      [&](TSNode Node) {
        llvm::StringRef Type = getNodeType(Node);
        size_t Depth = Open.size();
        bool Wanted = Subscribed(Type, ts_node_child_count(Node) == 0);
        Open.push_back({Type, Wanted});
        if (Skipped || !Wanted || !Enters(Type))
          return;
        Log.push_back("+" + Type.str() + "@" + std::to_string(Depth));
        if (Type == SkipBelow)
          Skipped = Depth;
      },
      [&](TSNode) {
        auto [Type, Wanted] = Open.back();
        Open.pop_back();
        size_t Depth = Open.size();
        if (Skipped && Depth > *Skipped)
          return;
        if (Skipped && Depth == *Skipped)
          Skipped.reset();
        if (Wanted && Leaves(Type))
          Log.push_back("-" + Type.str() + "@" + std::to_string(Depth));
      });
  return Log;
}

class RuleRunner : public testing::Test {
protected:
  std::optional<Editor> parse(llvm::StringRef Text) {
    return parseAndBuildEditor(
        {nullptr, llvm::MemoryBufferRef(Text, "t.f90"), {}}, Style, Streams,
        {}, {}, {});
  }

  StyleConfig Style{StylePreset::Talvo, StyleLanguage::FortranFreeForm};
  FormatMessageStreams Streams{"talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls()};
};

TEST_F(RuleRunner, CallsRulesWhereTheyActAndSkipsDescendants) {
  const char *Text = "program p\n"
                     "  integer :: i\n"
                     "  x = f(1, (2 + 3)) * 4\n"
                     "  do i = 1, 2\n"
                     "    call s(i, 'a')\n"
                     "  end do\n"
                     "end program\n";
  auto Always = [](llvm::StringRef) { return true; };
  auto NotLeaves = [](llvm::StringRef Type) {
    return Type != "identifier" && Type != "number_literal";
  };
  auto OnlyCalls = [](llvm::StringRef Type) {
    return Type.contains("call") || Type == "argument_list";
  };
  struct Case {
    NodeTypeList types;
    TypeTest enters, leaves;
    llvm::StringRef skipBelow;
  } Cases[] = {
      // Every node, entered and left; every leaf; some types.
      {{EverythingNodeType}, Always, Always, ""},
      {{LeafNodesNodeType}, Always, Always, ""},
      {{"identifier", "argument_list", "do_loop"}, Always, Always, ""},
      // Entered on some types only, or left on some only.
      {{EverythingNodeType}, OnlyCalls, Always, ""},
      {{EverythingNodeType}, Always, NotLeaves, ""},
      {{EverythingNodeType}, Always, [](llvm::StringRef) { return false; }, ""},
      // Descendants skipped below every argument list, whose leave still
      // comes, and below nodes entered by a rule called on few types.
      {{EverythingNodeType}, Always, Always, "argument_list"},
      {{EverythingNodeType}, OnlyCalls, Always, "argument_list"},
      {{EverythingNodeType}, Always, NotLeaves, "parenthesized_expression"},
  };
  for (const Case &C : Cases) {
    std::optional<Editor> E = parse(Text);
    ASSERT_TRUE(E);
    ASSERT_TRUE(E->getAnalysis().syntaxErrors.empty());
    auto Subscribed = [&](llvm::StringRef Type, bool Leaf) {
      return llvm::is_contained(C.types, EverythingNodeType) ||
             (Leaf && llvm::is_contained(C.types, LeafNodesNodeType)) ||
             llvm::is_contained(C.types, Type);
    };
    std::vector<std::string> Expected =
        expectedCalls(ts_tree_root_node(E->getTree()), Subscribed, C.enters,
                      C.leaves, C.skipBelow);
    std::vector<std::string> Log;
    RecordingRule Rule(C.types, C.enters, C.leaves, C.skipBelow, Log);
    RuleVisitor *Rules[] = {&Rule};
    runRuleVisitors(*E, Rules, std::nullopt);
    EXPECT_EQ(Log, Expected) << "skipping below '" << C.skipBelow.str() << "'";
    EXPECT_GT(Log.size(), 10u);
  }
}

} // namespace
} // namespace talvo::format
