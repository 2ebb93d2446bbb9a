// Typed handle tables: every native object the layer hands out is named by a
// small integer (slot index plus a generation), never by a pointer. A handle
// whose slot was freed or reused no longer matches its generation, so a stale
// or forged handle is refused instead of being dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// IndexBits sets the handle's width: index in the low bits, generation above.
// Slot 0 is never used, so the handle 0 always means "none".
template <typename T, unsigned IndexBits = 16, unsigned GenBits = 15>
class HandleTable {
  static_assert(IndexBits + GenBits <= 31, "handles must stay positive");

 public:
  static constexpr uint32_t kIndexMask = (1u << IndexBits) - 1;
  static constexpr uint32_t kGenMask = (1u << GenBits) - 1;

  // Stores the object and answers its handle, or 0 when the table is full.
  uint32_t add(std::unique_ptr<T> obj) {
    uint32_t index = 0;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.empty()) slots_.emplace_back();  // slot 0 stays empty
      if (slots_.size() > kIndexMask) return 0;
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.obj = std::move(obj);
    ++live_;
    return (s.gen << IndexBits) | index;
  }

  // The object of a live handle, or nullptr for 0, a stale or a forged one.
  T* get(uint32_t handle) const {
    uint32_t index = handle & kIndexMask;
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.obj || s.gen != ((handle >> IndexBits) & kGenMask)) return nullptr;
    if ((handle >> (IndexBits + GenBits)) != 0) return nullptr;
    return s.obj.get();
  }

  bool valid(uint32_t handle) const { return get(handle) != nullptr; }

  // Frees the slot and answers the object (empty when the handle was not live).
  std::unique_ptr<T> take(uint32_t handle) {
    if (!valid(handle)) return nullptr;
    uint32_t index = handle & kIndexMask;
    Slot& s = slots_[index];
    std::unique_ptr<T> obj = std::move(s.obj);
    s.gen = (s.gen + 1) & kGenMask;
    free_.push_back(index);
    --live_;
    return obj;
  }

  bool remove(uint32_t handle) { return take(handle) != nullptr; }

  // Number of live objects: what leak tests compare before and after.
  int live() const { return live_; }

  // Calls f(handle, object) for every live object, in slot order.
  template <typename F>
  void each(F&& f) const {
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].obj) f((slots_[i].gen << IndexBits) | i, *slots_[i].obj);
  }

 private:
  struct Slot {
    std::unique_ptr<T> obj;
    uint32_t gen = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int live_ = 0;
};

// Bitmap handles travel through 16-bit signed numbers on the Zub side.
template <typename T>
using SmallHandleTable = HandleTable<T, 10, 5>;

}  // namespace plat
