// The object behind ZQOpaqueString, and a text that the model hands out as
// one such handle to every request instead of a new copy each time.
#ifndef ZQ_MODEL_LENTSTRING_H
#define ZQ_MODEL_LENTSTRING_H

#include "model/HeldHandle.h"

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

struct ZQOpaqueString {
  std::string Text;
  /// The holders of this handle: each libzq_String_dispose ends one, and the
  /// last frees it. The text never changes while it is held.
  std::atomic<unsigned> Holders{1};
};

namespace zq {

/// A new handle the caller owns (released with libzq_String_dispose).
inline ZQOpaqueString *newString(std::string Text) {
  return new ZQOpaqueString{std::move(Text)};
}

/// A text with value semantics whose handle is made once: copies share it,
/// and lend() gives the caller one more holder of it.
class LentString {
public:
  LentString() = default;
  explicit LentString(std::string Text) : Handle(newString(std::move(Text))) {}
  LentString(const LentString &Other)
      : Handle(Other.Handle ? holdHandle(Other.Handle) : nullptr) {}
  LentString(LentString &&Other) noexcept
      : Handle(std::exchange(Other.Handle, nullptr)) {}
  LentString &operator=(LentString Other) noexcept {
    std::swap(Handle, Other.Handle);
    return *this;
  }
  ~LentString() { releaseHandle(Handle); }

  /// The handle when it holds \p Text, with one more holder the caller
  /// releases with libzq_String_dispose; otherwise a new handle of Text.
  ZQOpaqueString *lend(std::string_view Text) const {
    if (Handle && Handle->Text == Text)
      return holdHandle(Handle);
    return newString(std::string(Text));
  }

private:
  ZQOpaqueString *Handle = nullptr;
};

} // namespace zq

#endif
