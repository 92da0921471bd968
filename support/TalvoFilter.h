// Input filters: a file or directory, optionally narrowed to functions,
// lines, or lines and columns of one file.
#ifndef TALVO_SUPPORT_TALVOFILTER_H
#define TALVO_SUPPORT_TALVOFILTER_H

#include "support/EngineHandle.h"

struct ZQOpaquePosition;
struct ZQOpaqueIdentifer;

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <optional>

namespace talvo {

/// The syntax that messages quote when a filter does not parse.
constexpr llvm::StringLiteral FilterSyntax =
    "<file>[:<function>|:<line>[:<col>]](,[<function>|<line>[:<col>]])*";

struct LinePosition {
  uint32_t line = 0;
  std::optional<uint32_t> column;
};

/// A function item (a name, no position) or a line item (a position).
struct FilterItem {
  llvm::SmallString<16> functionName;
  std::optional<LinePosition> position;
};

inline bool isFunctionFilterItem(const FilterItem &Item) {
  return !Item.functionName.empty();
}

inline bool isLineFilterItem(const FilterItem &Item) {
  return Item.position.has_value();
}

enum class FilterMatch { InvalidPosition = 0, OtherFile = 1, NoItemMatched = 2, Matched = 3 };

class TalvoFilter {
public:
  TalvoFilter(llvm::StringRef File, llvm::SmallVector<FilterItem, 1> Items);
  TalvoFilter(const TalvoFilter &) = default;
  TalvoFilter &operator=(const TalvoFilter &) = default;
  virtual ~TalvoFilter() = default;

  /// Writes the file, then ":" and the items joined by ",".
  virtual llvm::raw_ostream &print(llvm::raw_ostream &OS) const;
  virtual void dump() const;

  /// Whether a position reported by the analysis library (and the name of
  /// its function, when given) lies inside the filter.
  FilterMatch match(const EngineHandle<ZQOpaquePosition> &Position,
                    const EngineHandle<ZQOpaqueIdentifer> *Identifier) const;
  /// A function: its position and its name.
  FilterMatch matchFunction(const EngineHandle<ZQOpaquePosition> &Position,
                            const EngineHandle<ZQOpaqueIdentifer> *Identifier) const;
  /// A loop: the begin position of its scope.
  FilterMatch matchPosition(const EngineHandle<ZQOpaquePosition> &Position) const;
  /// Matched when a function item names the identifier.
  FilterMatch matchFunctionName(const EngineHandle<ZQOpaqueIdentifer> &Identifier) const;

  llvm::StringRef getFile() const { return file; }
  llvm::ArrayRef<FilterItem> getItems() const { return items; }

  llvm::SmallString<128> file;
  llvm::SmallVector<FilterItem, 1> items;
};

inline llvm::raw_ostream &operator<<(llvm::raw_ostream &OS,
                                     const TalvoFilter &Filter) {
  return Filter.print(OS);
}

/// Parses "<file>[:<item>(,<item>)*]"; empty on any malformed part, and when
/// items are given on an existing directory.
std::optional<TalvoFilter> parseFilter(llvm::StringRef Text);
std::optional<FilterItem> parseFilterItem(llvm::StringRef Text);

/// The number of distinct files (made absolute) that the filters name.
unsigned countFilterFiles(llvm::ArrayRef<TalvoFilter> Filters);

} // namespace talvo

#endif
