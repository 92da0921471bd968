// Gives the end statements of program units, interface blocks and types the
// form the style asks for: "end", "end subroutine" or "end subroutine name".
// Words the form does not want are removed; missing ones are added, the
// name taken from the statement that opens the construct.
#include "format/rules/Rules.h"

#include "format/rules/CasingTransforms.h"
#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"
#include "format/rules/EndConstruct.h"

#include "llvm/ADT/StringSwitch.h"

using namespace llvm;

namespace talvo::format {
namespace {

using ByteSpan = std::pair<uint64_t, uint64_t>;

/// The words of one end statement.
struct EndStatementParts {
  std::optional<ByteSpan> EndKeyword;
  std::optional<ByteSpan> StructureKeyword;
  std::optional<ByteSpan> Name;

  /// "ENDSUBROUTINE": the structure keyword is part of the end keyword.
  bool isJoined() const { return EndKeyword->second - EndKeyword->first > 3; }
};

bool isStructureKeywordType(StringRef Type) {
  return StringSwitch<bool>(Type)
      .Cases("function", "subroutine", "type", "module", "program", true)
      .Cases("submodule", "procedure", "interface", "enumeration", true)
      .Default(false);
}

EndStatementParts getParts(TSNode Node) {
  EndStatementParts Parts;
  forEachChild(Node, [&](TSNode Child) {
    StringRef Type = getNodeType(Child);
    ByteSpan Span = getNodeByteRange(Child);
    if (!Parts.EndKeyword && Type.starts_with("end") &&
        Type != "end_of_statement")
      Parts.EndKeyword = Span;
    else if (isStructureKeywordType(Type) ||
             (Type == "endblockdata" && Parts.EndKeyword))
      Parts.StructureKeyword = Span;
    else if (Type == "name")
      Parts.Name = Span;
    return true;
  });
  return Parts;
}

/// The words after END: from just after END to the end of the last of the
/// joined end keyword, the structure keyword and (when asked) the name.
std::optional<ByteSpan> getExtraEndTokens(const EndStatementParts &Parts,
                                          bool WithName) {
  const ByteSpan &End = *Parts.EndKeyword;
  std::optional<uint64_t> Last;
  if (Parts.isJoined())
    Last = End.second;
  if (Parts.StructureKeyword)
    Last = std::max(Last.value_or(0), Parts.StructureKeyword->second);
  if (WithName && Parts.Name)
    Last = std::max(Last.value_or(0), Parts.Name->second);
  if (!Last)
    return std::nullopt;
  uint64_t First = Parts.isJoined() ? End.first + 3 : End.second;
  return ByteSpan{First, *Last};
}

/// The structure keyword an end statement of this type gets.
StringRef getInsertedKeyword(StringRef Type) {
  return StringSwitch<StringRef>(Type)
      .Case("end_subroutine_statement", "subroutine")
      .Case("end_function_statement", "function")
      .Case("end_module_statement", "module")
      .Case("end_submodule_statement", "submodule")
      .Case("end_module_procedure_statement", "procedure")
      .Case("end_program_statement", "program")
      .Case("end_interface_statement", "interface")
      .Case("end_type_statement", "type")
      .Case("end_enumeration_type_statement", "enumeration type")
      .Case("end_block_data_statement", "block data")
      .Default("");
}

bool isOpeningStatementType(StringRef Type) {
  return StringSwitch<bool>(Type)
      .Cases("module_statement", "program_statement", "function_statement",
             "submodule_statement", "interface_statement", true)
      .Cases("subroutine_statement", "block_data_statement",
             "derived_type_statement", "module_procedure_statement",
             "enumeration_type_statement", true)
      .Default(false);
}

/// Types whose structure keyword the language requires.
bool requiresStructureKeyword(StringRef Type) {
  return Type == "end_interface_statement" || Type == "end_type_statement" ||
         Type == "end_enumeration_type_statement";
}

class EndStatementFormatVisitor final : public RuleVisitor {
public:
  EndStatementFormatVisitor() : RuleVisitor(RuleKind::EndStatementFormat) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"end_subroutine_statement",       "end_function_statement",
            "end_module_statement",           "end_submodule_statement",
            "end_module_procedure_statement", "end_program_statement",
            "end_interface_statement",        "end_type_statement",
            "end_enumeration_type_statement", "end_block_data_statement"};
  }

  // Words are removed or replaced on entering the statement, before the
  // casing rules re-case them: they are then removed whatever their case,
  // and a second run finds nothing more to do. Words are added on leaving
  // it, once the indentation rule has placed its line, so that an addition
  // that passes the column limit is broken where the line really ends.
  void enter(const TSNode &Node, RuleContext &Context) override {
    apply(Node, Context, Phase::Enter);
  }

  void leave(const TSNode &Node, RuleContext &Context) override {
    apply(Node, Context, Phase::Leave);
  }

private:
  enum class Phase { Enter, Leave };

  void apply(const TSNode &Node, RuleContext &Context, Phase When) {
    EndStatementParts Parts = getParts(Node);
    if (!Parts.EndKeyword)
      return;
    auto [Start, End] = getNodeByteRange(Node);
    StringRef Text = Context.editor.getText();
    // A continued end statement is left alone: words cannot be moved
    // across a line break safely.
    if (Text.slice(Start, End).contains('&'))
      return;
    // Past a syntax error (a file formatted regardless of errors), which
    // unit an END closes is the parser's guess: a name read as a keyword
    // ends a procedure early, and the END of the procedure then seems to
    // close a main program.
    if (followsSyntaxError(Start, Context))
      return;
    StringRef Type = getNodeType(Node);
    switch (Context.editor.getStyle().EndStatementFormat) {
    case EndFormatStyle::Preserve:
      return;
    case EndFormatStyle::EndOnly:
      if (!requiresStructureKeyword(Type)) {
        if (std::optional<ByteSpan> Extra = getExtraEndTokens(Parts, true);
            Extra && When == Phase::Enter)
          remove(Node, *Extra, Context);
        return;
      }
      [[fallthrough]];
    case EndFormatStyle::EndAndStructure:
      if (Parts.Name) {
        uint64_t Before = Parts.Name->first;
        if (Before == 0 || !isBlank(Text[Before - 1]))
          return;
        // Every blank before the name goes with it: one left would end
        // the line, and the next run would take it away.
        while (Before > Start + 1 && isBlank(Text[Before - 2]))
          --Before;
        if (When == Phase::Enter)
          remove(Node, {Before - 1, Parts.Name->second}, Context);
      }
      if (!Parts.StructureKeyword && !Parts.isJoined())
        addMissingEndTokens(Node, Parts, std::nullopt, Context, When);
      return;
    case EndFormatStyle::EndStructureAndName:
      addNameFromOpening(Node, Parts, Context, When);
      return;
    }
  }

  static bool isBlank(char C) { return C == ' ' || C == '\t'; }

  static bool followsSyntaxError(uint64_t Offset, const RuleContext &Context) {
    return llvm::any_of(
        Context.editor.getAnalysis().syntaxErrors,
        [&](const SyntaxError &E) { return E.begin <= Offset; });
  }

  static void remove(TSNode Node, ByteSpan Span, RuleContext &Context) {
    uint64_t Start = getNodeByteRange(Node).first;
    EditTransaction(Context.editor, EditKind::RemovingEndStatementTokens,
                    Context.editor.getPosition(Start))
        .remove(Span.first, Span.second);
  }

  void addNameFromOpening(TSNode Node, const EndStatementParts &Parts,
                          RuleContext &Context, Phase When) {
    TSNode Construct =
        Context.ancestors.empty() ? Node : Context.ancestors.back();
    std::optional<TSNode> Opening;
    forEachChild(Construct, [&](TSNode Child) {
      if (isOpeningStatementType(getNodeType(Child)))
        Opening = Child;
      return !Opening;
    });
    if (Opening) {
      TSNode Name = ts_node_child_by_field_name(*Opening, "name", 4);
      if (ts_node_is_null(Name))
        return;
      auto [NameStart, NameEnd] = getNodeByteRange(Name);
      StringRef Text = Context.editor.getText().slice(NameStart, NameEnd);
      // A name split over a continuation line ("a_&", "&b") is not copied:
      // its line break would land inside the end statement.
      if (!Text.empty() && !Text.contains('&'))
        addMissingEndTokens(Node, Parts, Text, Context, When);
      return;
    }
    // A main program without a program statement gets END PROGRAM.
    if (getNodeType(Node) == "end_program_statement" &&
        !Parts.StructureKeyword && !Parts.isJoined())
      addMissingEndTokens(Node, Parts, std::nullopt, Context, When);
  }

  /// Adds the structure keyword and name an end statement lacks (on
  /// leaving it) and replaces a name that differs from the opening one (on
  /// entering it).
  void addMissingEndTokens(TSNode Node, const EndStatementParts &Parts,
                           std::optional<StringRef> Name,
                           RuleContext &Context, Phase When) {
    const StyleConfig &Style = Context.editor.getStyle();
    StringRef Type = getNodeType(Node);
    std::string Keyword;
    bool BlankBeforeKeyword = true;
    if (!Parts.StructureKeyword && !Parts.isJoined()) {
      Keyword =
          applySimpleCasing(getInsertedKeyword(Type), Style.Casing.Keywords);
      if (std::optional<unsigned> Construct = getEndConstruct(Type))
        BlankBeforeKeyword = Style.EndStatementSeparation[*Construct] !=
                             EndSeparationStyle::Joined;
    }
    std::string NewName;
    bool ReplaceName = false;
    StringRef Text = Context.editor.getText();
    if (Name && !Name->empty()) {
      if (!Parts.Name) {
        NewName = applyCasing(*Name, Style.Casing.Identifiers,
                              Context.firstSpellings);
      } else if (!Text.slice(Parts.Name->first, Parts.Name->second)
                      .equals_insensitive(*Name)) {
        NewName = applyCasing(*Name, Style.Casing.Identifiers,
                              Context.firstSpellings);
        ReplaceName = true;
      }
    }
    if (Keyword.empty() && NewName.empty())
      return;
    bool NameInsertedHere = !NewName.empty() && !ReplaceName;
    if (When == Phase::Enter) {
      if (ReplaceName)
        EditTransaction(Context.editor, EditKind::AddingEndStatementTokens,
                        Context.editor.getPosition(getNodeByteRange(Node).first))
            .replace(Parts.Name->first, Parts.Name->second, NewName);
      return;
    }
    if (Keyword.empty() && !NameInsertedHere)
      return;

    std::optional<ByteSpan> Extra = getExtraEndTokens(Parts, false);
    uint64_t At = Extra ? Extra->second : Parts.EndKeyword->second;
    uint64_t Start = getNodeByteRange(Node).first;
    EditTransaction Transaction(Context.editor,
                                EditKind::AddingEndStatementTokens,
                                Context.editor.getPosition(Start));
    if (!Keyword.empty()) {
      if (BlankBeforeKeyword)
        Transaction.insertSpaces(At, 1);
      Transaction.insert(At, Keyword, PieceKind::Code, !NameInsertedHere);
    }
    if (NameInsertedHere) {
      Transaction.insertSpaces(At, 1);
      Transaction.insert(At, NewName, PieceKind::Code, true);
    }
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createEndStatementFormatVisitor() {
  return std::make_unique<EndStatementFormatVisitor>();
}

} // namespace talvo::format
