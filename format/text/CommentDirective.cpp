#include "format/text/CommentDirective.h"

#include "format/text/LineBreaks.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Whether the rest of the body after a matched prefix completes it.
bool restAccepts(StringRef Prefix, StringRef Rest, bool FreeForm) {
  if (FreeForm) {
    if (Rest.empty())
      return Prefix == "$";
    return isBlankOrLineBreak(Rest.front()) || Rest.front() == '&';
  }
  if (Prefix != "$")
    return true;
  // The conditional-compilation sentinel: a label field of blanks or digits
  // then column 6 blank or zero starts a line; three blanks then any other
  // column-6 character continues one.
  if (Rest.empty())
    return true;
  StringRef Field = Rest.take_front(3);
  bool AllBlank = Field.size() == 3 && llvm::all_of(Field, isBlankOrLineBreak);
  bool LabelField =
      Field.size() == 3 && llvm::all_of(Field, [](char C) {
        return isBlankOrLineBreak(C) || isDigit(C);
      });
  // A line that ends within the label field has no column 6.
  if (Rest.size() <= 3)
    return AllBlank;
  char Mark = Rest[3];
  if (LabelField && (isBlankOrLineBreak(Mark) || Mark == '0'))
    return true;
  return AllBlank;
}

} // namespace

std::optional<DirectiveMatch>
matchCommentDirective(StringRef Comment, ArrayRef<std::string> CommentPrefixes,
                      bool FreeForm, ArrayRef<std::string> DisabledPrefixes) {
  if (Comment.empty())
    return std::nullopt;
  if (FreeForm ? Comment.front() != '!'
               : !StringRef("!cC*").contains(Comment.front()))
    return std::nullopt;
  StringRef Body = Comment.drop_front();

  auto Try = [&](StringRef Prefix, bool IgnoreCase) {
    bool Starts = IgnoreCase ? Body.starts_with_insensitive(Prefix)
                             : Body.starts_with(Prefix);
    return Starts && restAccepts(Prefix, Body.drop_front(Prefix.size()),
                                 FreeForm);
  };
  for (const std::string &Prefix : DisabledPrefixes)
    if (!Prefix.empty() && Try(Prefix, false))
      return DirectiveMatch{Prefix, DirectiveOrigin::Disabled};
  for (const std::string &Prefix : CommentPrefixes)
    if (!Prefix.empty() && Try(Prefix, false))
      return DirectiveMatch{Prefix, DirectiveOrigin::Style};
  static constexpr StringLiteral BuiltIns[] = {"$omp",    "$",    "$acc",
                                               "$pragma", "$par", "mic$",
                                               "dir$"};
  for (StringRef Prefix : BuiltIns)
    if (Try(Prefix, true))
      return DirectiveMatch{Prefix, DirectiveOrigin::BuiltIn};
  return std::nullopt;
}

} // namespace talvo::format
