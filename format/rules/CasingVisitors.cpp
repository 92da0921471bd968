// Re-cases keywords, textual logical and relational operators, logical
// constants and user-defined operator names as the `Casing` settings ask.
#include "format/rules/Rules.h"

#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"
#include "format/rules/Recasing.h"

#include "llvm/ADT/StringSwitch.h"

#include <optional>

using namespace llvm;

namespace talvo::format {
namespace {

/// The keyword tokens and the named nodes this rule re-cases, sorted.
constexpr StringLiteral KeywordTypes[] = {
      "\\.and\\.", "\\.eq\\.", "\\.eqv\\.", "\\.false\\.", "\\.ge\\.",
      "\\.gt\\.", "\\.le\\.", "\\.lt\\.", "\\.ne\\.", "\\.neqv\\.",
      "\\.nil\\.", "\\.not\\.", "\\.or\\.", "\\.true\\.", "abstract", "all",
      "allocatable", "allocate", "assign", "assignment", "associate",
      "asynchronous", "attributes", "automatic", "backspace", "bind", "block",
      "blockdata", "byte", "call", "case", "change", "character", "class",
      "classdefault", "classis", "classof", "close", "codimension", "common",
      "complex", "concurrent", "constant", "contains", "contiguous",
      "continue", "critical", "cycle", "data", "deallocate", "default",
      "deferred", "device", "dimension", "do", "double", "doublecomplex",
      "doubleprecision", "elemental", "else", "elseif", "elsewhere", "end",
      "endassociate", "endblock", "endblockdata", "endcritical", "enddo",
      "endenum", "endfile", "endforall", "endfunction", "endif",
      "endinterface", "endmodule", "endprocedure", "endprogram", "endselect",
      "endsubmodule", "endsubroutine", "endteam", "endtype", "endwhere",
      "entry", "enum", "enumeration", "enumerator", "equivalence", "error",
      "event", "exit", "extends", "external", "fail", "family", "final",
      "flush", "fmt", "forall", "form", "format", "formatted", "function",
      "generic", "global", "go", "goto", "grid_global", "host", "if",
      "images", "implicit", "import", "impure", "in", "include", "initial",
      "inout", "inquire", "integer", "intent", "interface", "intrinsic", "is",
      "kind", "len", "local", "local_init", "lock", "logical", "managed",
      "memory", "module", "namelist", "non_overridable", "none", "nopass",
      "notify", "null", "nullify", "only", "open", "operator",
      "operator_name", "optional", "out", "parameter", "pass", "pause",
      "pinned", "pointer", "post", "precision", "print", "private",
      "procedure", "program", "property", "protected", "public", "pure",
      "quiet", "rank", "read", "real", "recursive", "reduce", "result",
      "return", "rewind", "save", "select", "selectcase", "selectrank",
      "selecttype", "sequence", "shared", "simple", "static", "stop",
      "submodule", "subroutine", "sync", "target", "team", "texture", "then",
      "to", "type", "typeis", "typeof", "unit", "unlock", "use",
      "user_defined_operator_name", "value", "volatile", "wait", "where",
      "while", "write",
};

bool isOperatorName(StringRef Type) {
  return Type == "operator_name" || Type == "user_defined_operator_name";
}

/// The casing key of an operator or constant, by its token type or its text.
std::optional<CasingStyle CasingSettings::*> getOperatorKey(StringRef Word) {
  using Key = std::optional<CasingStyle CasingSettings::*>;
  // Every operator and constant starts with its dot, or the escape before
  // it in a token type: a keyword is none.
  if (!Word.starts_with(".") && !Word.starts_with("\\"))
    return std::nullopt;
  std::string Lower = Word.lower();
  Key Found =
      StringSwitch<Key>(Lower)
          .Cases("\\.and\\.", ".and.", &CasingSettings::LogicalOperators)
          .Cases("\\.eqv\\.", ".eqv.", &CasingSettings::LogicalOperators)
          .Cases("\\.neqv\\.", ".neqv.", &CasingSettings::LogicalOperators)
          .Cases("\\.not\\.", ".not.", &CasingSettings::LogicalOperators)
          .Cases("\\.or\\.", ".or.", &CasingSettings::LogicalOperators)
          .Cases("\\.eq\\.", ".eq.", &CasingSettings::RelationalOperators)
          .Cases("\\.ge\\.", ".ge.", &CasingSettings::RelationalOperators)
          .Cases("\\.gt\\.", ".gt.", &CasingSettings::RelationalOperators)
          .Cases("\\.le\\.", ".le.", &CasingSettings::RelationalOperators)
          .Cases("\\.lt\\.", ".lt.", &CasingSettings::RelationalOperators)
          .Cases("\\.ne\\.", ".ne.", &CasingSettings::RelationalOperators)
          .Default(std::nullopt);
  if (Found)
    return Found;
  // The constants are matched by token type only.
  return StringSwitch<Key>(Word)
      .Cases("\\.false\\.", "\\.true\\.", "\\.nil\\.",
             &CasingSettings::LogicalConstants)
      .Default(std::nullopt);
}

/// A casing rule: it learns the file's macros before the walk.
class CasingVisitor : public RuleVisitor {
public:
  using RuleVisitor::RuleVisitor;

  bool leavesNodesOf(StringRef) const override { return false; }

  void begin(RuleContext &Context) override {
    Macros.emplace(Context.editor.getText(),
                   Context.editor.getStyle().MacroIdentifiers);
  }

protected:
  std::optional<MacroNames> Macros;
};

class CasingKeywordVisitor final : public CasingVisitor {
public:
  CasingKeywordVisitor() : CasingVisitor(RuleKind::CasingKeyword) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return NodeTypeList(std::begin(KeywordTypes), std::end(KeywordTypes));
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    StringRef Type = Context.nodeType;
    bool Named = ts_node_is_named(Node);
    // A named node may share its type name with a keyword ("kind").
    if (Named && Type != "none" && !isOperatorName(Type))
      return;
    StringRef Word = Type;
    if (isOperatorName(Type)) {
      auto [Begin, End] = getNodeByteRange(Node);
      Word = Context.editor.getText().slice(Begin, End);
    }
    const CasingSettings &Casing = Context.editor.getStyle().Casing;
    CasingStyle CasingSettings::*Key = &CasingSettings::Keywords;
    if (isOperatorName(Type)) {
      if (auto OperatorKey = getOperatorKey(Word))
        Key = *OperatorKey;
      else
        Key = &CasingSettings::UserDefinedOperators;
    } else {
      Key = getKeyOfType(Context.nodeSymbol, Type);
    }
    // Most keywords are cased as asked already: they are passed over
    // before the ancestors are searched for preprocessor text.
    if (isKeywordCased(Node, Casing.*Key, Context))
      return;
    if (isInPreprocessorText(Context, *Macros))
      return;
    recaseNode(Node, Casing.*Key, EditKind::KeywordCasing, Context, *Macros);
  }

  void begin(RuleContext &Context) override {
    CasingVisitor::begin(Context);
    KeyBySymbol.assign(
        ts_language_symbol_count(ts_tree_language(Context.editor.getTree())),
        0);
  }

private:
  using Key = CasingStyle CasingSettings::*;

  /// The setting that cases a token of type \p Type, grammar symbol
  /// \p Symbol: the type alone decides, once per symbol.
  Key getKeyOfType(TSSymbol Symbol, StringRef Type) {
    auto Find = [&]() -> Key {
      if (auto OperatorKey = getOperatorKey(Type))
        return *OperatorKey;
      return &CasingSettings::Keywords;
    };
    if (Symbol >= KeyBySymbol.size())
      return Find();
    uint8_t &Known = KeyBySymbol[Symbol];
    if (Known == 0) {
      Key Found = Find();
      Known = 1 + uint8_t(llvm::find(Keys, Found) - std::begin(Keys));
    }
    return Keys[Known - 1];
  }

  static constexpr Key Keys[] = {
      &CasingSettings::Keywords, &CasingSettings::LogicalOperators,
      &CasingSettings::RelationalOperators, &CasingSettings::LogicalConstants};
  /// For each grammar symbol, one more than the index of its key in
  /// `Keys`; none (0) until the symbol is met.
  std::vector<uint8_t> KeyBySymbol;
};

/// Re-cases the names of variables, procedures, types, components and
/// construct labels as `Casing` `Identifiers` asks.
class CasingIdentifiersVisitor final : public CasingVisitor {
public:
  CasingIdentifiersVisitor() : CasingVisitor(RuleKind::CasingIdentifiers) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"name",         "identifier",          "local_name",
            "type_name",    "procedure_interface", "type_member",
            "label",        "block_label",         "implicit_range_letter"};
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    // A name that holds just an identifier is re-cased through it.
    if (ts_node_named_child_count(Node) == 1 &&
        getNodeByteRange(ts_node_named_child(Node, 0)) ==
            getNodeByteRange(Node))
      return;
    if (isInPreprocessorText(Context, *Macros))
      return;
    const CasingSettings &Casing = Context.editor.getStyle().Casing;
    // "kind=" and "len=" of a type's selector are keywords: the kind rule
    // writes them in keyword case, and they must not set the first
    // spelling of a variable that happens to be called "kind".
    if (isTypeSelectorKeyword(Node, Context)) {
      if (Casing.Keywords != CasingStyle::Preserve)
        recaseNode(Node, Casing.Keywords, EditKind::KeywordCasing, Context,
                   *Macros);
      return;
    }
    recaseNode(Node, Casing.Identifiers, EditKind::IdentifierCasing, Context,
               *Macros);
  }

private:
  static bool isTypeSelectorKeyword(TSNode Node, const RuleContext &Context) {
    size_t Depth = Context.ancestors.size();
    if (Depth < 2 || Context.nodeType != "identifier")
      return false;
    TSNode Argument = Context.ancestors[Depth - 1];
    return Context.ancestorTypes[Depth - 1] == "keyword_argument" &&
           Context.ancestorTypes[Depth - 2] == "kind" &&
           ts_node_eq(ts_node_child(Argument, 0), Node);
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createCasingKeywordVisitor() {
  return std::make_unique<CasingKeywordVisitor>();
}

std::unique_ptr<RuleVisitor> createCasingIdentifiersVisitor() {
  return std::make_unique<CasingIdentifiersVisitor>();
}

} // namespace talvo::format
