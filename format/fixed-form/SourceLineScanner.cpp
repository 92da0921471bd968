// The scan of source lines: each line's kind, its layout in columns, and
// the preprocessor groups the conversion hides.
#include "format/fixed-form/SourceLines.h"

#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/FixedFormText.h"
#include "format/text/CommentDirective.h"
#include "format/text/LineBreaks.h"
#include "format/text/NameChars.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/Regex.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The length of the line break at the start of \p Rest: a pair of two
/// different line-break characters is one break.
size_t lineBreakLength(StringRef Rest) {
  if (Rest.size() > 1 && (Rest[1] == '\n' || Rest[1] == '\r') &&
      Rest[1] != Rest[0])
    return 2;
  return 1;
}

/// The label field, continuation mark and statement of a tab-formatted
/// line spread over fixed columns: a tab in the label field ends it; a
/// non-zero digit right after the tab continues the previous line, and
/// otherwise the statement starts right after the tab. Returns the number
/// of source characters that columns 1 to 6 stand for, or none when the
/// line is not tab-formatted.
std::optional<size_t> expandTabForm(StringRef Text, std::string &Layout) {
  size_t Tab = Text.take_front(6).find('\t');
  if (Tab == StringRef::npos)
    return std::nullopt;
  StringRef Label = Text.take_front(Tab);
  if (!llvm::all_of(Label, [](char C) { return C == ' ' || isDigit(C); }))
    return std::nullopt;
  StringRef Rest = Text.drop_front(Tab + 1);
  size_t Prefix = Tab + 1;
  char Mark = ' ';
  if (!Rest.empty() && Rest.front() >= '1' && Rest.front() <= '9') {
    Mark = Rest.front();
    Rest = Rest.drop_front();
    ++Prefix;
  }
  Layout = (Label + std::string(5 - Label.size(), ' ')).str();
  Layout += Mark;
  Layout += Rest;
  return Prefix;
}

class Scanner {
public:
  Scanner(const ConversionOptions &Options) : Options(Options) {
    for (const std::string &Pattern : Options.ignoredDirectives) {
      Regex R(Pattern, Regex::NoFlags);
      if (R.isValid())
        Patterns.push_back(std::move(R));
    }
  }

  SourceLines scan(StringRef Text) {
    SourceLines Result;
    std::vector<bool> Groups{false};
    bool PreviousContinues = false;
    char OpenQuote = 0;
    // Per open conditional: the branch being read is hidden.
    std::vector<OpenConditional> Alternatives;
    bool HidingDirective = false;
    // The conditionals open inside a group hidden whole, itself included.
    uint32_t HiddenDepth = 0;
    uint32_t Number = 0;
    while (!Text.empty()) {
      ++Number;
      size_t Break = findLineBreak(Text);
      SourceLine Line;
      Line.text = Text.take_front(Break);
      Text = Text.drop_front(Line.text.size());
      Line.newline = Text.take_front(Text.empty() ? 0 : lineBreakLength(Text));
      Text = Text.drop_front(Line.newline.size());
      Line.layout = Line.text;

      bool ContinuesDirective = PreviousContinues;
      classify(Line, PreviousContinues);
      PreviousContinues =
          isPreprocessorKind(Line.kind) && Line.text.ends_with("\\");
      if (Options.hideAlternativeBranches) {
        if (ContinuesDirective) {
          Line.hidden = HidingDirective;
        } else {
          bool Directive = isPreprocessorKind(Line.kind);
          bool Opens =
              Directive && (DirectiveWord == "if" || DirectiveWord == "ifdef" ||
                            DirectiveWord == "ifndef");
          bool Closes = Directive && DirectiveWord == "endif";
          Line.hidden = Directive && trackConditional(Alternatives, Number);
          Line.hidden = Line.hidden ||
                        llvm::any_of(Alternatives, [](const OpenConditional &C) {
                          return C.hidden;
                        });
          if (HiddenDepth > 0) {
            Line.hidden = true;
            HiddenDepth += Opens;
            HiddenDepth -= Closes;
          } else if (Opens &&
                     llvm::binary_search(Options.hiddenGroups, Number)) {
            Line.hidden = true;
            HiddenDepth = 1;
          }
          HidingDirective = Line.hidden;
        }
      }

      switch (Line.kind) {
      case SourceLineKind::IfdefDirective:
      case SourceLineKind::IfndefDirective:
        Line.inIgnoredGroup = isIgnored(*Line.directiveName);
        Groups.push_back(Line.inIgnoredGroup);
        break;
      case SourceLineKind::ElseDirective:
        Line.inIgnoredGroup = Groups.back();
        break;
      case SourceLineKind::EndifDirective:
        if (Groups.size() < 2) {
          Result.status = 1;
          Result.lines.clear();
          return Result;
        }
        Line.inIgnoredGroup = Groups.back();
        Groups.pop_back();
        break;
      case SourceLineKind::OtherDirective:
        if (DirectiveWord == "if")
          Groups.push_back(false);
        break;
      case SourceLineKind::Code:
        if (Options.fixedForm) {
          std::string Layout;
          if (std::optional<size_t> Prefix = expandTabForm(Line.text, Layout)) {
            Line.tabPrefix = Line.text.take_front(*Prefix);
            Result.expandedLayouts.push_back(std::move(Layout));
            Line.layout = Result.expandedLayouts.back();
          }
        }
        break;
      default:
        break;
      }

      // An initial line that holds no statement (a "0" in column 6 and
      // nothing else) is left as it stands: as the blank line it reads as,
      // a rule could remove it while its mark is written back, which would
      // put the mark before the next line's statement.
      if (Options.fixedForm && !Line.hidden &&
          Line.kind == SourceLineKind::Code && Line.tabPrefix.empty() &&
          Line.layout.size() >= 6 && Line.layout[5] == '0' &&
          isBlankText(Line.layout.take_front(5)) &&
          isBlankText(splitColumns(Line.layout, Options).statement))
        Line.hidden = true;
      if (Options.fixedForm && !Line.hidden &&
          (Line.kind == SourceLineKind::Code ||
           Line.kind == SourceLineKind::Debug)) {
        StringRef Statement = splitColumns(Line.layout, Options).statement;
        // A line that starts inside a literal reads on in it: a "!" there
        // is no comment.
        OpenQuote = findOpenQuoteAtEnd(Statement, OpenQuote);
      }
      Line.stringOpen = OpenQuote != 0;
      Line.openQuote = OpenQuote;
      Result.lines.push_back(Line);
    }
    return Result;
  }

private:
  /// Follows the nesting of conditionals over the directive just
  /// classified; true when it is a conditional directive.
  struct OpenConditional {
    /// The branch being read is hidden.
    bool hidden = false;
    /// The line of the #elif or #else whose branch is seen, or 0 for the
    /// first branch.
    uint32_t shown = 0;
  };

  /// Follows the conditional directive on line \p Number, if it is one.
  bool trackConditional(std::vector<OpenConditional> &Alternatives,
                        uint32_t Number) const {
    if (DirectiveWord == "if" || DirectiveWord == "ifdef" ||
        DirectiveWord == "ifndef") {
      OpenConditional Opened;
      const auto &Shown = Options.shownBranches;
      auto It = llvm::lower_bound(Shown, std::make_pair(Number, uint32_t(0)));
      if (It != Shown.end() && It->first == Number) {
        Opened.shown = It->second;
        Opened.hidden = true;
      }
      Alternatives.push_back(Opened);
      return true;
    }
    if (DirectiveWord == "elif" || DirectiveWord == "else") {
      if (!Alternatives.empty()) {
        OpenConditional &Current = Alternatives.back();
        Current.hidden = Current.shown == 0 || Current.shown != Number;
      }
      return true;
    }
    if (DirectiveWord == "endif") {
      if (!Alternatives.empty())
        Alternatives.pop_back();
      return true;
    }
    return false;
  }

  void classify(SourceLine &Line, bool PreviousContinues) {
    StringRef Text = Line.text;
    StringRef Content = ltrimBlanks(Text);
    DirectiveWord = "";
    if (Content.starts_with("#")) {
      StringRef AfterHash = ltrimBlanks(Content.drop_front());
      // "#if(X)" is an "if" directive as much as "#if (X)".
      DirectiveWord = AfterHash.take_while(
          [](char C) { return llvm::isAlnum(C) || C == '_'; });
      if (Text.ends_with("\\")) {
        Line.kind = SourceLineKind::OtherDirective;
        return;
      }
      StringRef Name =
          rtrimBlanks(ltrimBlanks(AfterHash.drop_front(DirectiveWord.size())));
      if (DirectiveWord == "ifdef" || DirectiveWord == "ifndef") {
        Line.kind = DirectiveWord == "ifdef" ? SourceLineKind::IfdefDirective
                                             : SourceLineKind::IfndefDirective;
        Line.directiveName = Name;
      } else if (DirectiveWord == "else") {
        Line.kind = SourceLineKind::ElseDirective;
      } else if (DirectiveWord == "endif") {
        Line.kind = SourceLineKind::EndifDirective;
      } else {
        Line.kind = SourceLineKind::OtherDirective;
      }
      return;
    }
    if (PreviousContinues) {
      Line.kind = SourceLineKind::OtherDirective;
      return;
    }
    if ((!Text.empty() && StringRef("Cc*").contains(Text.front())) ||
        Content.starts_with("!")) {
      Line.kind = matchCommentDirective(Text, Options.commentDirectivePrefixes,
                                        /*FreeForm=*/false,
                                        Options.disabledDirectivePrefixes)
                      ? SourceLineKind::DirectiveComment
                      : SourceLineKind::Comment;
      return;
    }
    StringRef Field =
        Options.columnLimitSet ? Text.take_front(Options.columnLimit) : Text;
    if (isBlankText(Field)) {
      Line.kind = SourceLineKind::Blank;
      return;
    }
    bool Debug = !Text.empty() && StringRef("dDxX").contains(Text.front());
    // A debug line with no statement holds no code under any compiler
    // setting: it stays as written, like a comment line.
    if (Debug && isBlankText(Field.substr(6))) {
      Line.kind = SourceLineKind::Comment;
      return;
    }
    Line.kind = Debug ? SourceLineKind::Debug : SourceLineKind::Code;
  }

  bool isIgnored(StringRef Name) const {
    return llvm::any_of(Patterns,
                        [&](const Regex &R) { return R.match(Name); });
  }

  const ConversionOptions &Options;
  std::vector<Regex> Patterns;
  StringRef DirectiveWord;
};

} // namespace

SourceLines scanSourceLines(StringRef Text, const ConversionOptions &Options) {
  return Scanner(Options).scan(Text);
}

} // namespace talvo::format
