#include "format/SyntaxTreeAnalysis.h"

#include "format/NodeSearch.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/ErrorHandling.h"

using namespace llvm;

namespace talvo::format {

bool SyntaxTreeAnalysis::isInScope(uint64_t Begin, uint64_t End) const {
  auto Contains = [&](const ByteRange &R) { return R.contains(Begin, End); };
  return (includedRanges.empty() || llvm::any_of(includedRanges, Contains)) &&
         llvm::none_of(excludedRanges, Contains);
}

namespace {

class Analyzer {
public:
  Analyzer(StringRef Text, ArrayRef<uint64_t> ConvertedComments,
           SyntaxTreeAnalysis &Result)
      : Text(Text), ConvertedComments(ConvertedComments), Result(Result) {}

  void enter(TSNode Node) {
    if (ts_node_child_count(Node) == 0)
      checkError(Node);
    if (StringRef(ts_node_type(Node)) == "comment")
      visitComment(Node);
  }

  void leave(TSNode Node) {
    if (ts_node_child_count(Node) != 0)
      checkError(Node);
  }

  void finish() {
    if (OffStart)
      Result.excludedRanges.push_back({*OffStart, Text.size()});
  }

private:
  void checkError(TSNode Node) {
    if (!ts_node_is_error(Node) && !ts_node_is_missing(Node))
      return;
    auto [Begin, End] = getNodeByteRange(Node);
    Result.syntaxErrors.push_back(
        {Begin, End, SyntaxErrorKind::UnexpectedConstruct});
  }

  void visitComment(TSNode Node) {
    auto [Begin, End] = getNodeByteRange(Node);
    StringRef Comment = Text.slice(Begin, End);
    constexpr StringLiteral Directive = "! talvo format ";
    if (Comment.starts_with_insensitive(Directive)) {
      StringRef Rest = Comment.drop_front(Directive.size()).trim(" \t\n\v\f\r");
      if (Rest == "off" && !OffStart) {
        OffStart = Begin;
      } else if (Rest == "on" && OffStart) {
        Result.excludedRanges.push_back({*OffStart, End});
        OffStart.reset();
      }
      return;
    }
    if (llvm::is_contained(ConvertedComments, Begin))
      Result.excludedRanges.push_back({Begin, End});
  }

  StringRef Text;
  ArrayRef<uint64_t> ConvertedComments;
  SyntaxTreeAnalysis &Result;
  std::optional<uint64_t> OffStart;
};

} // namespace

SyntaxTreeAnalysis analyzeSyntaxTree(TSTree *Tree, const StyleConfig &Style,
                                     StringRef Text,
                                     ArrayRef<uint64_t> ConvertedComments,
                                     ArrayRef<SyntaxError> SeedErrors) {
  SyntaxTreeAnalysis Result;
  Result.syntaxErrors.append(SeedErrors.begin(), SeedErrors.end());
  Analyzer Walk(Text, ConvertedComments, Result);
  walkTree(ts_tree_root_node(Tree), [&](TSNode Node) { Walk.enter(Node); },
           [&](TSNode Node) { Walk.leave(Node); });
  Walk.finish();
  return Result;
}

} // namespace talvo::format
