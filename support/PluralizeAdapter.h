// Message-template adapter writing a noun in singular or plural form.
#ifndef TALVO_SUPPORT_PLURALIZEADAPTER_H
#define TALVO_SUPPORT_PLURALIZEADAPTER_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/FormatAdapters.h"

#include <cstdint>
#include <optional>

namespace zq {

/// formatv("{0}", PluralizeAdapter("file", N)) writes "file" for N == 1 and
/// "files" otherwise; an explicit plural replaces the added "s".
class PluralizeAdapter : public llvm::FormatAdapter<llvm::StringRef> {
public:
  PluralizeAdapter(llvm::StringRef Singular, uint64_t Count,
                   std::optional<llvm::StringRef> Plural = std::nullopt)
      : FormatAdapter(std::move(Singular)), Count(Count), Plural(Plural) {}

  void format(llvm::raw_ostream &OS, llvm::StringRef Style) override;

protected:
  void formatNoun(llvm::raw_ostream &OS) const;

  uint64_t Count;
  std::optional<llvm::StringRef> Plural;
};

} // namespace zq

#endif
