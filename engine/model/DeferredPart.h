// Parts of a model replayed from the database that stay in the stored
// record until they are first asked for: a replay that only reports what
// the record holds never reads a scope's uses, a loop's analysis or a
// check's related code.
#ifndef ZQ_MODEL_DEFERREDPART_H
#define ZQ_MODEL_DEFERREDPART_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace zq {

/// Where parts of one kind wait in a stored record, each at its offset.
template <typename T> class DeferredSource {
public:
  virtual ~DeferredSource() = default;
  /// The part stored at Offset; throws on bytes that hold none.
  virtual T read(size_t Offset) const = 0;
};

/// A value that a replayed model reads from its record when it is first
/// asked for, once, on whichever thread asks. A copy or a move holds the
/// value itself.
template <typename T> class DeferredPart {
public:
  DeferredPart() = default;
  explicit DeferredPart(T Value) : Value(std::move(Value)) {}
  DeferredPart(const DeferredPart &Other) : Value(Other.get()) {}
  DeferredPart(DeferredPart &&Other) : Value(std::move(Other.get())) {}
  DeferredPart &operator=(const DeferredPart &Other) {
    if (this != &Other)
      assign(Other.get());
    return *this;
  }
  DeferredPart &operator=(DeferredPart &&Other) {
    if (this != &Other)
      assign(std::move(Other.get()));
    return *this;
  }

  T &get() const {
    if (Source)
      std::call_once(Read, [this] { Value = Source->read(Offset); });
    return Value;
  }

  /// Leaves the value in From at At until it is first asked for; on a part
  /// that holds no value yet, before any thread reads it.
  void defer(std::shared_ptr<const DeferredSource<T>> From, size_t At) {
    Source = std::move(From);
    Offset = At;
  }

private:
  void assign(T New) {
    Value = std::move(New);
    Source.reset();
  }

  mutable T Value{};
  // Set once, when the model is replayed, and never changed after while
  // threads may read it.
  std::shared_ptr<const DeferredSource<T>> Source;
  size_t Offset = 0;
  mutable std::once_flag Read;
};

} // namespace zq

#endif
