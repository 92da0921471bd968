#include "format/rules/Recasing.h"

#include "format/rules/CasingTransforms.h"
#include "format/rule-runner/EditTransaction.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {

MacroNames::MacroNames(StringRef Text, ArrayRef<std::string> Configured) {
  for (const std::string &Name : Configured)
    Names.insert(Name);
  // Lines end at "\n"; a directive line has only blanks and tabs before
  // its "#". The text is searched for "#" rather than read line by line:
  // most files have few, and only the first one of a line can start a
  // directive.
  for (size_t Hash = Text.find('#'); Hash != StringRef::npos;) {
    size_t LineStart = Text.rfind('\n', Hash);
    LineStart = LineStart == StringRef::npos ? 0 : LineStart + 1;
    size_t LineEnd = Text.find('\n', Hash);
    if (Text.slice(LineStart, Hash).ltrim(" \t").empty())
      addDefinition(Text.slice(Hash + 1, LineEnd));
    if (LineEnd == StringRef::npos)
      break;
    Hash = Text.find('#', LineEnd + 1);
  }
}

void MacroNames::addDefinition(StringRef Directive) {
  StringRef Line = Directive.ltrim(" \t");
  if (!Line.consume_front("define") || Line.empty() || !isSpace(Line[0]))
    return;
  Line = Line.ltrim(" \t");
  size_t Length = 0;
  while (Length < Line.size() &&
         (isAlnum(Line[Length]) || Line[Length] == '_'))
    ++Length;
  if (Length == 0)
    return;
  StringRef Name = Line.take_front(Length);
  Names.insert(Name);
  if (Line.drop_front(Length).starts_with("("))
    FunctionLike.insert(Name);
}

/// Whether a name-like run of characters in \p Text ("FALSE" in ".FALSE.",
/// "DO" in "END DO") is one of \p Names: the preprocessor replaces such a
/// run wherever it stands.
static bool containsName(StringRef Text, const StringSet<> &Names) {
  for (size_t I = 0, N = Text.size(); I < N;) {
    if (!isAlnum(Text[I]) && Text[I] != '_') {
      ++I;
      continue;
    }
    size_t End = I;
    while (End < N && (isAlnum(Text[End]) || Text[End] == '_'))
      ++End;
    if (Names.contains(Text.slice(I, End)))
      return true;
    I = End;
  }
  return false;
}

bool MacroNames::isProtected(StringRef Word, StringRef Recased) const {
  return Word.starts_with("_") ||
         (!Names.empty() &&
          (containsName(Word, Names) || containsName(Recased, Names)));
}

bool isInPreprocessorText(const RuleContext &Context,
                          const MacroNames &Macros) {
  StringRef Text = Context.editor.getText();
  for (size_t I = 0, N = Context.ancestors.size(); I < N; ++I) {
    const TSNode &Ancestor = Context.ancestors[I];
    StringRef Type = Context.ancestorTypes[I];
    if (Type.starts_with("preproc_"))
      return true;
    if (Type == "call_expression" && ts_node_child_count(Ancestor) > 0) {
      auto [Begin, End] = getNodeByteRange(ts_node_child(Ancestor, 0));
      if (Macros.isFunctionLike(Text.slice(Begin, End)))
        return true;
    }
  }
  return false;
}

/// Replaces \p Text, which starts at \p Start, by \p Recased of the same
/// length, one piece between blanks and line ends at a time: a name split
/// over a continuation line ("abc&", "  &def") keeps the line end and the
/// indentation after it out of the edit, for the rules that lay them out.
static void replacePieces(function_ref<EditTransaction &()> Edit,
                          uint64_t Start, StringRef Text, StringRef Recased) {
  for (size_t I = 0, N = Text.size(); I < N;) {
    if (isSpace(Text[I])) {
      ++I;
      continue;
    }
    size_t End = I;
    while (End < N && !isSpace(Text[End]))
      ++End;
    if (Text.slice(I, End) != Recased.slice(I, End))
      Edit().replace(Start + I, Start + End, Recased.slice(I, End));
    I = End;
  }
}

/// A joined end keyword ("ENDDO", "END DO") split into END and the word
/// after it, without the blanks and line ends between them: the two are
/// cased apart. None for any other word.
static std::optional<std::pair<StringRef, StringRef>>
splitEndKeyword(StringRef Text) {
  if (Text.size() <= 3 || !Text.take_front(3).equals_insensitive("end"))
    return std::nullopt;
  return std::make_pair(Text.take_front(3),
                        Text.drop_front(3).ltrim(" \t\n\v\f\r"));
}

bool isKeywordCased(TSNode Node, CasingStyle Casing,
                    const RuleContext &Context) {
  auto [Start, End] = getNodeByteRange(Node);
  StringRef Source = Context.editor.getText();
  StringRef Text = Source.slice(Start, std::min<uint64_t>(End, Source.size()));
  if (auto Parts = splitEndKeyword(Text))
    return hasSimpleCasing(Parts->first, Casing) &&
           hasSimpleCasing(Parts->second, Casing);
  return hasSimpleCasing(Text, Casing);
}

void recaseNode(TSNode Node, CasingStyle Casing, EditKind Kind,
                RuleContext &Context, const MacroNames &Macros) {
  if (Casing == CasingStyle::Preserve)
    return;
  auto [Start, End] = getNodeByteRange(Node);
  StringRef Source = Context.editor.getText();
  End = std::min<uint64_t>(End, Source.size());
  StringRef Text = Source.slice(Start, End);
  // The transaction and its issue begin with the first edit: most words
  // are cased as they should be.
  std::optional<EditTransaction> Transaction;
  auto Edit = [&]() -> EditTransaction & {
    if (!Transaction)
      Transaction.emplace(Context.editor, Kind,
                          Context.editor.getPosition(Start));
    return *Transaction;
  };
  if (auto Parts = splitEndKeyword(Text)) {
    // ENDDO becomes EndDo and END DO End Do: END and the word after it are
    // cased apart. Such words never take part in the first spelling.
    std::string Recased = applySimpleCasing(Text, Casing);
    if (!Macros.isProtected(Text, Recased)) {
      auto [Head, Tail] = *Parts;
      std::string NewHead = applySimpleCasing(Head, Casing);
      if (NewHead != Head)
        Edit().replace(Start, Start + Head.size(), NewHead);
      std::string NewTail = applySimpleCasing(Tail, Casing);
      if (NewTail != Tail)
        Edit().replace(Start + (Tail.data() - Text.data()), End, NewTail);
    }
  } else {
    std::string Recased =
        Kind == EditKind::IdentifierCasing
            ? applyCasing(Text, Casing, Context.firstSpellings)
            : applySimpleCasing(Text, Casing);
    if (Recased != Text && !Macros.isProtected(Text, Recased)) {
      if (Recased.size() == Text.size() &&
          Text.find_first_of("\n\r") != StringRef::npos)
        replacePieces(Edit, Start, Text, Recased);
      else
        Edit().replace(Start, End, Recased);
    }
  }
}

} // namespace talvo::format
