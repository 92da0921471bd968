// Whether a function or a loop reported by the analysis library lies inside
// an input filter.
#include "support/TalvoFilter.h"

#include "support/PathCompare.h"

#include "zq/Model.h"
#include "zq/Positions.h"

#include <string>

namespace talvo {

// The tests run from coarse to fine: position, file, function name, then line and column. The
// result names the first stage that failed, so their order matters to callers.
FilterMatch TalvoFilter::match(
    const EngineHandle<ZQOpaquePosition> &Position,
    const EngineHandle<ZQOpaqueIdentifer> *Identifier) const {
  ZQOpaquePosition *P = Position.get();
  if (!P || !libzq_Position_isValid(P))
    return FilterMatch::InvalidPosition;
  const char *PathText = libzq_Position_getFilePath(P);
  if (!PathText)
    return FilterMatch::InvalidPosition;
  std::string Path = PathText;
  if (!isPathPrefix(file, Path))
    return FilterMatch::OtherFile;
  // A filter without items covers everything its file part accepts.
  if (items.empty())
    return FilterMatch::Matched;
  // A matching name is enough whatever the line; a name that does not match still leaves the
  // position items to be tried.
  if (Identifier && matchFunctionName(*Identifier) == FilterMatch::Matched)
    return FilterMatch::Matched;
  for (const FilterItem &Item : items) {
    if (!Item.position)
      continue;
    if (Item.position->line != libzq_Position_getLine(P))
      continue;
    // The first item on the position's line decides.
    if (!Item.position->column ||
        *Item.position->column == libzq_Position_getColumn(P))
      return FilterMatch::Matched;
    return FilterMatch::NoItemMatched;
  }
  return FilterMatch::NoItemMatched;
}

FilterMatch TalvoFilter::matchFunction(
    const EngineHandle<ZQOpaquePosition> &Position,
    const EngineHandle<ZQOpaqueIdentifer> *Identifier) const {
  return match(Position, Identifier);
}

// With no identifier the name test is skipped, so among the items only those with a position can
// match.
FilterMatch
TalvoFilter::matchPosition(const EngineHandle<ZQOpaquePosition> &Position) const {
  return match(Position, nullptr);
}

FilterMatch TalvoFilter::matchFunctionName(
    const EngineHandle<ZQOpaqueIdentifer> &Identifier) const {
  if (!Identifier.get())
    return FilterMatch::NoItemMatched;
  for (const FilterItem &Item : items) {
    if (!isFunctionFilterItem(Item))
      continue;
    std::string Name(Item.functionName.str());
    if (libzq_Identifier_compareWith(Identifier.get(), Name.c_str()))
      return FilterMatch::Matched;
  }
  return FilterMatch::NoItemMatched;
}

} // namespace talvo
