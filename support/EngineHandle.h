// Ownership of one handle of the analysis library.
#ifndef TALVO_SUPPORT_ENGINEHANDLE_H
#define TALVO_SUPPORT_ENGINEHANDLE_H

#include <utility>

namespace talvo {

/// Owns one library handle and the library's dispose function for its type;
/// the function is called once, on destruction or reset, when a handle is
/// held. Move-only.
template <typename T> class EngineHandle {
public:
  using DisposeFn = void (*)(T *);

  EngineHandle() = default;
  EngineHandle(T *Handle, DisposeFn Dispose)
      : Dispose(Dispose), Handle(Handle) {}
  EngineHandle(const EngineHandle &) = delete;
  EngineHandle &operator=(const EngineHandle &) = delete;
  EngineHandle(EngineHandle &&Other) noexcept
      : Dispose(std::exchange(Other.Dispose, nullptr)),
        Handle(std::exchange(Other.Handle, nullptr)) {}
  EngineHandle &operator=(EngineHandle &&Other) noexcept {
    if (this != &Other) {
      reset();
      Dispose = std::exchange(Other.Dispose, nullptr);
      Handle = std::exchange(Other.Handle, nullptr);
    }
    return *this;
  }
  ~EngineHandle() { reset(); }

  T *get() const { return Handle; }
  explicit operator bool() const { return Handle != nullptr; }

  /// Disposes the held handle, if any, and leaves this empty.
  void reset() {
    if (Handle && Dispose)
      Dispose(Handle);
    Handle = nullptr;
    Dispose = nullptr;
  }

  /// Gives up ownership without disposing.
  T *release() {
    Dispose = nullptr;
    return std::exchange(Handle, nullptr);
  }

private:
  DisposeFn Dispose = nullptr;
  T *Handle = nullptr;
};

} // namespace talvo

#endif
