// Message-template adapter writing a count and the matching noun form.
#ifndef TALVO_SUPPORT_NUMBERPLURALIZEADAPTER_H
#define TALVO_SUPPORT_NUMBERPLURALIZEADAPTER_H

#include "support/PluralizeAdapter.h"

namespace talvo {

/// formatv("{0}", NumberPluralizeAdapter(3, "entry", "entries")) writes
/// "3 entries".
class NumberPluralizeAdapter : public zq::PluralizeAdapter {
public:
  NumberPluralizeAdapter(uint64_t Count, llvm::StringRef Singular,
                         std::optional<llvm::StringRef> Plural = std::nullopt)
      : PluralizeAdapter(Singular, Count, Plural) {}

  void format(llvm::raw_ostream &OS, llvm::StringRef Style) override;
};

} // namespace talvo

#endif
