// The positions of a check, kept in one list that the position lists handed
// to the tool share instead of copying; every request while the positions
// stay as they are gets the same list handle.
#ifndef ZQ_MODEL_SHAREDPOSITIONS_H
#define ZQ_MODEL_SHAREDPOSITIONS_H

#include "model/Position.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace zq {

/// A list of positions with value semantics whose storage is shared by its
/// copies and by the lists handed out with share(). A change made through one
/// copy first gives it storage of its own, so no other holder sees it.
class SharedPositions {
public:
  using Storage = std::vector<ZQOpaquePosition>;
  using const_iterator = Storage::const_iterator;

  SharedPositions() = default;
  SharedPositions(Storage Ps)
      : Items(Ps.empty() ? nullptr : std::make_shared<Storage>(std::move(Ps))) {}
  SharedPositions(std::initializer_list<ZQOpaquePosition> Ps)
      : SharedPositions(Storage(Ps)) {}
  // A copy shares the positions but lends handles of its own.
  SharedPositions(const SharedPositions &Other) : Items(Other.Items) {}
  SharedPositions(SharedPositions &&Other) noexcept
      : Items(std::move(Other.Items)), Lent(std::exchange(Other.Lent, nullptr)) {}
  SharedPositions &operator=(SharedPositions Other) noexcept {
    std::swap(Items, Other.Items);
    std::swap(Lent, Other.Lent);
    return *this;
  }
  ~SharedPositions() { releaseHandle(Lent); }

  bool empty() const { return !Items || Items->empty(); }
  size_t size() const { return Items ? Items->size() : 0; }
  const ZQOpaquePosition &front() const { return Items->front(); }
  const ZQOpaquePosition &operator[](size_t I) const { return (*Items)[I]; }
  const_iterator begin() const { return Items ? Items->cbegin() : const_iterator(); }
  const_iterator end() const { return Items ? Items->cend() : const_iterator(); }

  void reserve(size_t N) { own().reserve(N); }
  void push_back(ZQOpaquePosition P) { own().push_back(std::move(P)); }

  /// The positions as they are now, for a holder that only reads them.
  std::shared_ptr<const Storage> share() const {
    if (!Items)
      return std::make_shared<const Storage>();
    return Items;
  }

  /// A list handle over the positions as they are now, which the caller
  /// releases with libzq_PositionList_dispose: the same handle for every
  /// request until the positions change. Requests come from one thread at a
  /// time; the handles may be released on any.
  ZQOpaquePositionList *lend() const {
    prepareLoan();
    return holdHandle(Lent);
  }

  /// Makes the handle lend() hands out ahead, on a thread that has the
  /// positions to itself: the requests then only count their holders.
  void prepareLoan() const {
    if (!Lent)
      Lent = newPositionList(share());
  }

private:
  Storage &own() {
    releaseHandle(std::exchange(Lent, nullptr));
    if (!Items)
      Items = std::make_shared<Storage>();
    else if (Items.use_count() > 1)
      Items = std::make_shared<Storage>(*Items);
    return *Items;
  }

  std::shared_ptr<Storage> Items;
  /// The handle lend() hands out, of which this holds one.
  mutable ZQOpaquePositionList *Lent = nullptr;
};

} // namespace zq

#endif
